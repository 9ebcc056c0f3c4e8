#pragma once

// The only place that touches ENet. ENet names a type ENetChannel, as does our transport
// interface, so its header must never meet Transport.h in one translation unit; this wrapper
// speaks in plain types instead.

#include "engine/core/CoreTypes.h"
#include "engine/net/transport/ENetLibrary.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// Refers to a peer slot of one FENetHost; the slot lives as long as the host.
struct FENetPeerRef
{
	void* Peer = nullptr;

	explicit operator bool() const { return Peer != nullptr; }
	bool operator==(const FENetPeerRef&) const = default;
};

struct FENetHostEvent
{
	enum class EType : uint8
	{
		Connect,
		Disconnect,
		Receive
	};

	EType Type = EType::Receive;
	FENetPeerRef Peer;
	uint8 ChannelId = 0;
	bool bReliable = false;
	std::vector<uint8> Data;
};

struct FENetHostConfig
{
	// Null for a client host bound to an ephemeral port.
	const std::string* BindAddress = nullptr;
	uint16 Port = 0;
	size_t PeerCount = 1;
	size_t ChannelCount = 2;
	size_t MaximumPacketSize = 0;
	size_t MaximumWaitingData = 0;
	// 0: ENet's own limit.
	size_t MaxPeersPerAddress = 0;
};

class FENetHost
{
public:
	// Null, with Error filled, if the library or the socket cannot be set up.
	static std::unique_ptr<FENetHost> Create(const FENetHostConfig& Config, std::string& Error);
	~FENetHost();
	FENetHost(const FENetHost&) = delete;
	FENetHost& operator=(const FENetHost&) = delete;

	FENetPeerRef Connect(const std::string& HostName, uint16 Port, std::string& Error);
	// Copies Data; false if ENet refuses (peer not connected, too large).
	bool Send(FENetPeerRef Peer, uint8 ChannelId, bool bReliable, std::span<const uint8> Data);
	// Graceful: queued messages go out first.
	void DisconnectLater(FENetPeerRef Peer);
	// Immediate; the remote is told once, without retries.
	void DisconnectNow(FENetPeerRef Peer);
	// Shutdown: every peer, those already leaving too, gets what is queued for it and then the goodbye; waits up
	// to LingerMs for their acknowledgement, and tells whoever has not answered by then once more, without waiting.
	void DisconnectAll(uint32 LingerMs);

	// A number the owner stores with the peer slot (0: none); it survives until cleared.
	void SetTag(FENetPeerRef Peer, uint32 Tag);
	uint32 GetTag(FENetPeerRef Peer) const;
	void SetTimeout(FENetPeerRef Peer, uint32 MinimumMs, uint32 MaximumMs);

	// Largest payload ENet sends as one datagram, for the host and for one peer's agreed MTU.
	size_t GetMaxUnfragmentedSize() const;
	size_t GetMaxUnfragmentedSize(FENetPeerRef Peer) const;
	uint16 GetPort() const;

	// 1: Out holds an event; 0: nothing pending; negative: socket error. Never blocks.
	int Service(FENetHostEvent& Out);
	void Flush();

private:
	struct FImpl;
	explicit FENetHost(std::unique_ptr<FImpl> Impl);

	std::unique_ptr<FImpl> Impl;
};
