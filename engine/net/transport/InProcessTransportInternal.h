#pragma once

// The transport half of the in-process network; only the hub creates these.

#include "engine/net/transport/InProcessTransport.h"

#include <deque>
#include <string>
#include <unordered_map>

class FInProcessTransport final : public INetTransport
{
public:
	FInProcessTransport(FInProcessNetwork& Network, std::string HostName)
		: Network(&Network), HostName(std::move(HostName))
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
	struct FLink
	{
		// Null once the other side is gone; its Disconnected event is then already queued.
		FInProcessTransport* Peer = nullptr;
		FConnectionId PeerConnection = 0;
		bool bEstablished = false;
		FTransportStats Stats;
	};

	struct FPending
	{
		uint64 DueAtPoll = 0;
		FTransportEvent Event;
	};

	FConnectionId NewConnectionId();
	void Enqueue(FTransportEvent::EType Type, FConnectionId Connection);
	void EnqueueMessage(FConnectionId Connection, ENetChannel Channel, std::span<const uint8> Data);
	bool ValidateSend(FConnectionId To, ENetChannel Channel, size_t Size) const;
	bool ApplyArrival(FTransportEvent& Event);

	FInProcessNetwork* Network;
	std::string HostName;
	std::string ListenAddress;
	FConnectionId LastConnectionId = 0;
	uint64 PollCount = 0;
	std::unordered_map<FConnectionId, FLink> Links;
	std::deque<FPending> Inbox;
};
