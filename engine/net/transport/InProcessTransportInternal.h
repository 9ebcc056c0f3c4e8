#pragma once

// The transport half of the in-process network; only the hub creates these.

#include "engine/net/transport/InProcessTransport.h"

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class FInProcessTransport final : public INetTransport
{
public:
	FInProcessTransport(FInProcessNetwork& Network, std::string HostName)
		: Network(&Network)
		, HostName(std::move(HostName))
	{
	}
	~FInProcessTransport() override;

	bool Listen(uint16 Port) override;
	FConnectionId Connect(const std::string& Host, uint16 Port) override;
	bool Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Data) override;
	void Disconnect(FConnectionId Connection) override;
	void Poll(std::vector<FTransportEvent>& Out) override;
	size_t GetMaxUnreliableSize() const override { return NetTransportLimits::MaxUnreliableSize; }
	size_t GetMaxMessageSize() const override { return NetTransportLimits::MaxMessageSize; }
	FTransportStats GetStats(FConnectionId Connection) const override;

	// Called by the hub and by peer transports.
	void DetachFromNetwork() { Network = nullptr; }
	FConnectionId AcceptFrom(FInProcessTransport& Client, FConnectionId ClientConnection);
	void PeerClosed(FConnectionId Connection);

private:
	// What travels between two transports: a connection event, or a datagram of one channel or acknowledging one.
	enum class EDatagram : uint8
	{
		None,
		Reliable,
		Unreliable,
		Ack
	};

	struct FUnacked
	{
		uint32 Sequence = 0;
		std::vector<uint8> Data;
		uint64 SentAtPoll = 0;
	};

	struct FLink
	{
		// Null once the other side is gone; its Disconnected event is then already queued.
		FInProcessTransport* Peer = nullptr;
		FConnectionId PeerConnection = 0;
		bool bEstablished = false;
		FTransportStats Stats;
		// Sending side of the channels.
		uint32 NextReliableOut = 0;
		uint32 NextUnreliableOut = 0;
		std::deque<FUnacked> Unacked;
		// Receiving side: the next reliable sequence due, those that came early, the oldest unreliable still new.
		uint32 NextReliableIn = 0;
		std::map<uint32, std::vector<uint8>> EarlyReliable;
		uint32 NextUnreliableIn = 0;
	};

	struct FPending
	{
		EDatagram Kind = EDatagram::None;
		uint32 Sequence = 0;
		FTransportEvent Event;
	};

	FConnectionId NewConnectionId();
	void Enqueue(FTransportEvent::EType Type, FConnectionId Connection);
	void EnqueueDatagram(
		FConnectionId Connection, EDatagram Kind, uint32 Sequence, std::span<const uint8> Data, int32 ExtraPolls);
	// Puts a datagram on the wire to the link's peer, where the network's faults befall it.
	void Transmit(const FLink& Link, EDatagram Kind, uint32 Sequence, std::span<const uint8> Data);
	bool ValidateSend(FConnectionId To, ENetChannel Channel, size_t Size) const;
	bool ApplyArrival(FTransportEvent& Event);
	void ReceiveDatagram(FPending& Pending, std::vector<FTransportEvent>& Out);
	void ReceiveReliable(FLink& Link, FPending& Pending, std::vector<FTransportEvent>& Out);
	void Deliver(FLink& Link, FConnectionId Connection, ENetChannel Channel, std::vector<uint8>&& Data,
		std::vector<FTransportEvent>& Out);
	void ResendUnacked();
	// A closing side hands over what is still unacknowledged, as a graceful disconnect would.
	void FlushUnacked(FLink& Link);

	FInProcessNetwork* Network;
	std::string HostName;
	std::string ListenAddress;
	FConnectionId LastConnectionId = 0;
	uint64 PollCount = 0;
	std::unordered_map<FConnectionId, FLink> Links;
	// By the poll at which each becomes visible; equal polls keep their order.
	std::multimap<uint64, FPending> Inbox;
};
