#include "engine/net/transport/ENetTransport.h"

#include <algorithm>

namespace
{
constexpr uint8 ReliableChannelId = 0;
constexpr uint8 UnreliableChannelId = 1;
constexpr size_t ChannelCount = 2;

// ENet's default is 32 MiB per peer, far more than a game needs; a peer can make us hold at
// most this much incoming data while it waits for delivery (four largest messages).
constexpr size_t MaxWaitingData = 256 * 1024;
static_assert(NetTransportLimits::MaxMessageSize <= MaxWaitingData);

// ENet's own limit on peers per host.
constexpr size_t MaxPeerSlots = 0xFFF;

// How long a closing transport waits for its peers to acknowledge that it leaves.
constexpr uint32 ShutdownLingerMs = 200;

// Leaves the rest of a flood for later polls instead of stalling the frame.
constexpr int32 MaxEventsPerPoll = 1024;

FTransportEvent MakeEvent(FTransportEvent::EType Type, FConnectionId Connection)
{
	FTransportEvent Event;
	Event.Type = Type;
	Event.Connection = Connection;
	return Event;
}
} // namespace

FENetTransport::FENetTransport(const FENetTransportSettings& Settings) : Settings(Settings)
{
	this->Settings.MaxConnections = std::clamp<size_t>(Settings.MaxConnections, 1, MaxPeerSlots);
}

FENetTransport::~FENetTransport()
{
	// Peers hear of the end at once instead of waiting for their timeout, also those that Disconnect() only
	// queued a graceful leave for.
	if (Host)
	{
		Host->DisconnectAll(ShutdownLingerMs);
	}
}

bool FENetTransport::Listen(uint16 Port)
{
	if (Host)
	{
		Log(bListening ? "ENet transport: already listening" : "ENet transport: a client cannot also listen");
		return false;
	}
	if (!CreateHost(&Settings.BindAddress, Port, Settings.MaxConnections))
	{
		return false;
	}
	bListening = true;
	return true;
}

FConnectionId FENetTransport::Connect(const std::string& HostName, uint16 Port)
{
	// A client host has a single peer slot, so nobody else can connect in through it.
	if (!Host && !CreateHost(nullptr, 0, 1))
	{
		return 0;
	}
	std::string Error;
	const FENetPeerRef Peer = Host->Connect(HostName, Port, Error);
	if (!Peer)
	{
		Log("ENet transport: " + Error);
		return 0;
	}
	return Adopt(Peer);
}

bool FENetTransport::Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Data)
{
	const auto Found = Connections.find(To);
	if (Found == Connections.end())
	{
		Log("ENet transport: send to unknown connection " + std::to_string(To));
		return false;
	}
	FConnection& Connection = Found->second;
	if (!FitsLimit(Connection, Channel, Data.size()))
	{
		return false;
	}
	const bool bReliable = Channel == ENetChannel::Reliable;
	if (!Host->Send(Connection.Peer, bReliable ? ReliableChannelId : UnreliableChannelId, bReliable, Data))
	{
		Log("ENet transport: connection " + std::to_string(To) + " refused the message (not connected yet?)");
		return false;
	}
	++Connection.Stats.MessagesSent;
	Connection.Stats.BytesSent += Data.size();
	return true;
}

// ENet 1.3.17 lacks later upstream checks on fragmented unreliable packets, so an unreliable
// message must always fit one datagram.
bool FENetTransport::FitsLimit(const FConnection& Connection, ENetChannel Channel, size_t Size) const
{
	const size_t Limit = Channel == ENetChannel::Reliable
		? GetMaxMessageSize()
		: std::min(GetMaxUnreliableSize(), Host->GetMaxUnfragmentedSize(Connection.Peer));
	if (Size > Limit)
	{
		Log("ENet transport: message of " + std::to_string(Size) + " bytes exceeds the limit of " +
			std::to_string(Limit));
		return false;
	}
	return true;
}

void FENetTransport::Disconnect(FConnectionId Connection)
{
	const auto Found = Connections.find(Connection);
	if (Found == Connections.end())
	{
		return;
	}
	// Whatever this peer still sends, including its disconnect acknowledgement, is now ignored.
	const FENetPeerRef Peer = Found->second.Peer;
	Connections.erase(Found);
	Host->SetTag(Peer, 0);
	Host->DisconnectLater(Peer);
}

void FENetTransport::Poll(std::vector<FTransportEvent>& Out)
{
	if (!Host)
	{
		return;
	}
	FENetHostEvent Event;
	for (int32 Count = 0; Count < MaxEventsPerPoll; ++Count)
	{
		const int Result = Host->Service(Event);
		if (Result < 0)
		{
			Log("ENet transport: servicing the socket failed");
			break;
		}
		if (Result == 0)
		{
			break;
		}
		HandleEvent(Event, Out);
	}
	Host->Flush();
}

void FENetTransport::Flush()
{
	if (Host)
	{
		Host->Flush();
	}
}

size_t FENetTransport::GetMaxUnreliableSize() const
{
	return Host ? std::min(NetTransportLimits::MaxUnreliableSize, Host->GetMaxUnfragmentedSize())
				: NetTransportLimits::MaxUnreliableSize;
}

FTransportStats FENetTransport::GetStats(FConnectionId Connection) const
{
	const auto Found = Connections.find(Connection);
	return Found == Connections.end() ? FTransportStats{} : Found->second.Stats;
}

uint16 FENetTransport::GetListenPort() const
{
	return bListening ? Host->GetPort() : 0;
}

bool FENetTransport::CreateHost(const std::string* BindAddress, uint16 Port, size_t PeerCount)
{
	FENetHostConfig Config;
	Config.BindAddress = BindAddress;
	Config.Port = Port;
	Config.PeerCount = PeerCount;
	Config.ChannelCount = ChannelCount;
	Config.MaximumPacketSize = NetTransportLimits::MaxMessageSize;
	Config.MaximumWaitingData = MaxWaitingData;
	Config.MaxPeersPerAddress = Settings.MaxConnectionsPerAddress;
	std::string Error;
	Host = FENetHost::Create(Config, Error);
	if (!Host)
	{
		Log("ENet transport: " + Error);
		return false;
	}
	return true;
}

// The peer slot remembers our id, so a sender is always known by the slot its datagrams
// arrived on, never by their contents. Ids are never reused.
FConnectionId FENetTransport::Adopt(FENetPeerRef Peer)
{
	const FConnectionId Id = ++LastConnectionId;
	Host->SetTag(Peer, Id);
	Host->SetTimeout(Peer, Settings.TimeoutMinimumMs, Settings.TimeoutMaximumMs);
	Connections[Id].Peer = Peer;
	return Id;
}

void FENetTransport::HandleEvent(FENetHostEvent& Event, std::vector<FTransportEvent>& Out)
{
	switch (Event.Type)
	{
	case FENetHostEvent::EType::Connect: HandleConnect(Event.Peer, Out); break;
	case FENetHostEvent::EType::Disconnect: HandleDisconnect(Event.Peer, Out); break;
	case FENetHostEvent::EType::Receive: HandleReceive(Event, Out); break;
	}
}

void FENetTransport::HandleConnect(FENetPeerRef Peer, std::vector<FTransportEvent>& Out)
{
	FConnectionId Id = Host->GetTag(Peer);
	const auto Found = Connections.find(Id);
	const bool bOurOutgoing = Id != 0 && Found != Connections.end() && Found->second.Peer == Peer;
	if (!bOurOutgoing)
	{
		if (!bListening)
		{
			Host->DisconnectNow(Peer);
			return;
		}
		Id = Adopt(Peer);
	}
	Out.push_back(MakeEvent(FTransportEvent::EType::Connected, Id));
}

void FENetTransport::HandleDisconnect(FENetPeerRef Peer, std::vector<FTransportEvent>& Out)
{
	const FConnectionId Id = Host->GetTag(Peer);
	Host->SetTag(Peer, 0);
	if (Id != 0 && Connections.erase(Id) != 0)
	{
		Out.push_back(MakeEvent(FTransportEvent::EType::Disconnected, Id));
	}
}

void FENetTransport::HandleReceive(FENetHostEvent& Event, std::vector<FTransportEvent>& Out)
{
	const auto Found = Connections.find(Host->GetTag(Event.Peer));
	if (Found == Connections.end())
	{
		return;
	}
	// Upper layers rely on the channel's guarantee, so the delivery mode must match the channel.
	const uint8 ExpectedChannel = Event.bReliable ? ReliableChannelId : UnreliableChannelId;
	if (Event.ChannelId != ExpectedChannel)
	{
		Log("ENet transport: dropped a message from connection " + std::to_string(Found->first) +
			" sent on the wrong channel");
		return;
	}
	++Found->second.Stats.MessagesReceived;
	Found->second.Stats.BytesReceived += Event.Data.size();
	FTransportEvent Received = MakeEvent(FTransportEvent::EType::Received, Found->first);
	Received.Channel = Event.bReliable ? ENetChannel::Reliable : ENetChannel::Unreliable;
	Received.Data = std::move(Event.Data);
	Out.push_back(std::move(Received));
}
