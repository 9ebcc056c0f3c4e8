#pragma once

// INetTransport over UDP with ENet. Channel 0 carries reliable messages, channel 1 unreliable
// (sequenced: a datagram older than one already delivered on that channel is dropped).

#include "engine/net/transport/ENetHost.h"
#include "engine/net/transport/Transport.h"

#include <memory>
#include <string>
#include <unordered_map>

struct FENetTransportSettings
{
	// Address to listen on (numeric IPv4); empty listens on all interfaces.
	std::string BindAddress;
	size_t MaxConnections = 32;
	// Connections one remote address may hold at once, so that one machine cannot take every slot.
	size_t MaxConnectionsPerAddress = 4;
	// A peer that stops acknowledging is dropped somewhere between these two times; this also
	// bounds how long a failed Connect() takes to report Disconnected.
	uint32 TimeoutMinimumMs = 5000;
	uint32 TimeoutMaximumMs = 30000;
};

class FENetTransport final : public INetTransport
{
public:
	explicit FENetTransport(const FENetTransportSettings& Settings = {});
	~FENetTransport() override;

	// Port 0 lets the system pick a free port; GetListenPort() tells which.
	bool Listen(uint16 Port) override;
	// Host is a numeric address or a name; a name is resolved synchronously.
	FConnectionId Connect(const std::string& Host, uint16 Port) override;
	bool Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Data) override;
	void Disconnect(FConnectionId Connection) override;
	void Poll(std::vector<FTransportEvent>& Out) override;
	void Flush() override;
	size_t GetMaxUnreliableSize() const override;
	size_t GetMaxMessageSize() const override { return NetTransportLimits::MaxMessageSize; }
	FTransportStats GetStats(FConnectionId Connection) const override;

	// 0 unless listening.
	uint16 GetListenPort() const;

private:
	struct FConnection
	{
		FENetPeerRef Peer;
		FTransportStats Stats;
	};

	bool CreateHost(const std::string* BindAddress, uint16 Port, size_t PeerCount);
	FConnectionId Adopt(FENetPeerRef Peer);
	bool FitsLimit(const FConnection& Connection, ENetChannel Channel, size_t Size) const;
	void HandleEvent(FENetHostEvent& Event, std::vector<FTransportEvent>& Out);
	void HandleConnect(FENetPeerRef Peer, std::vector<FTransportEvent>& Out);
	void HandleDisconnect(FENetPeerRef Peer, std::vector<FTransportEvent>& Out);
	void HandleReceive(FENetHostEvent& Event, std::vector<FTransportEvent>& Out);

	FENetTransportSettings Settings;
	std::unique_ptr<FENetHost> Host;
	bool bListening = false;
	FConnectionId LastConnectionId = 0;
	std::unordered_map<FConnectionId, FConnection> Connections;
};
