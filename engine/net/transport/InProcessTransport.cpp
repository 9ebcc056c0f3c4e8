#include "engine/net/transport/InProcessTransportInternal.h"

#include <algorithm>
#include <utility>

namespace
{
std::string MakeAddress(const std::string& Host, uint16 Port)
{
	return Host + ":" + std::to_string(Port);
}
} // namespace

FInProcessTransport::~FInProcessTransport()
{
	for (auto& [Id, Link] : Links)
	{
		if (Link.Peer)
		{
			Link.Peer->PeerClosed(Link.PeerConnection);
		}
	}
	if (Network)
	{
		Network->Forget(*this);
	}
}

bool FInProcessTransport::Listen(uint16 Port)
{
	if (!Network)
	{
		Log("in-process transport '" + HostName + "': network is gone");
		return false;
	}
	if (!ListenAddress.empty())
	{
		Log("in-process transport '" + HostName + "': already listening on " + ListenAddress);
		return false;
	}
	const std::string Address = MakeAddress(HostName, Port);
	if (!Network->RegisterListener(Address, *this))
	{
		Log("in-process transport: address " + Address + " is already in use");
		return false;
	}
	ListenAddress = Address;
	return true;
}

FConnectionId FInProcessTransport::Connect(const std::string& Host, uint16 Port)
{
	if (!Network)
	{
		Log("in-process transport '" + HostName + "': network is gone");
		return 0;
	}
	const FConnectionId Id = NewConnectionId();
	FLink& Link = Links[Id];
	const std::string Address = MakeAddress(Host, Port);
	FInProcessTransport* Server = Network->FindListener(Address);
	if (!Server)
	{
		Log("in-process transport: nothing listens on " + Address);
		Enqueue(FTransportEvent::EType::Disconnected, Id);
		return Id;
	}
	Link.Peer = Server;
	Link.PeerConnection = Server->AcceptFrom(*this, Id);
	Enqueue(FTransportEvent::EType::Connected, Id);
	return Id;
}

bool FInProcessTransport::Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Data)
{
	if (!ValidateSend(To, Channel, Data.size()))
	{
		return false;
	}
	FLink& Link = Links.at(To);
	++Link.Stats.MessagesSent;
	Link.Stats.BytesSent += Data.size();
	// A peer that vanished is not known here until its Disconnected event is polled; like a
	// real network, the message is accepted and lost.
	if (!Link.Peer)
	{
		return true;
	}
	if (Channel == ENetChannel::Unreliable && Network->ShouldDropUnreliable())
	{
		return true;
	}
	Link.Peer->EnqueueMessage(Link.PeerConnection, Channel, Data);
	return true;
}

bool FInProcessTransport::ValidateSend(FConnectionId To, ENetChannel Channel, size_t Size) const
{
	if (!Network)
	{
		Log("in-process transport '" + HostName + "': network is gone");
		return false;
	}
	const auto Found = Links.find(To);
	if (Found == Links.end())
	{
		Log("in-process transport: send to unknown connection " + std::to_string(To));
		return false;
	}
	if (!Found->second.bEstablished)
	{
		Log("in-process transport: send on connection " + std::to_string(To) + " before it is connected");
		return false;
	}
	const size_t Limit = Channel == ENetChannel::Reliable ? GetMaxMessageSize() : GetMaxUnreliableSize();
	if (Size > Limit)
	{
		Log("in-process transport: message of " + std::to_string(Size) + " bytes exceeds the limit of " +
			std::to_string(Limit));
		return false;
	}
	return true;
}

void FInProcessTransport::Disconnect(FConnectionId Connection)
{
	const auto Found = Links.find(Connection);
	if (Found == Links.end())
	{
		return;
	}
	if (Found->second.Peer)
	{
		Found->second.Peer->PeerClosed(Found->second.PeerConnection);
	}
	Links.erase(Found);
}

void FInProcessTransport::Poll(std::vector<FTransportEvent>& Out)
{
	++PollCount;
	while (!Inbox.empty() && Inbox.front().DueAtPoll <= PollCount)
	{
		FTransportEvent Event = std::move(Inbox.front().Event);
		Inbox.pop_front();
		if (ApplyArrival(Event))
		{
			Out.push_back(std::move(Event));
		}
	}
}

// Events for connections closed locally in the meantime are dropped.
bool FInProcessTransport::ApplyArrival(FTransportEvent& Event)
{
	const auto Found = Links.find(Event.Connection);
	if (Found == Links.end())
	{
		return false;
	}
	switch (Event.Type)
	{
	case FTransportEvent::EType::Connected:
		Found->second.bEstablished = true;
		break;
	case FTransportEvent::EType::Disconnected:
		Links.erase(Found);
		break;
	case FTransportEvent::EType::Received:
		++Found->second.Stats.MessagesReceived;
		Found->second.Stats.BytesReceived += Event.Data.size();
		break;
	}
	return true;
}

FTransportStats FInProcessTransport::GetStats(FConnectionId Connection) const
{
	const auto Found = Links.find(Connection);
	return Found == Links.end() ? FTransportStats{} : Found->second.Stats;
}

FConnectionId FInProcessTransport::AcceptFrom(FInProcessTransport& Client, FConnectionId ClientConnection)
{
	const FConnectionId Id = NewConnectionId();
	FLink& Link = Links[Id];
	Link.Peer = &Client;
	Link.PeerConnection = ClientConnection;
	Enqueue(FTransportEvent::EType::Connected, Id);
	return Id;
}

void FInProcessTransport::PeerClosed(FConnectionId Connection)
{
	const auto Found = Links.find(Connection);
	if (Found == Links.end())
	{
		return;
	}
	Found->second.Peer = nullptr;
	Enqueue(FTransportEvent::EType::Disconnected, Connection);
}

FConnectionId FInProcessTransport::NewConnectionId()
{
	// Ids are never reused, so a late event can never be mistaken for a newer connection.
	return ++LastConnectionId;
}

void FInProcessTransport::Enqueue(FTransportEvent::EType Type, FConnectionId Connection)
{
	FPending Pending;
	const int32 Delay = Network ? std::max(Network->GetSettings().DelayPolls, 0) : 0;
	Pending.DueAtPoll = PollCount + static_cast<uint64>(Delay) + 1;
	Pending.Event.Type = Type;
	Pending.Event.Connection = Connection;
	Inbox.push_back(std::move(Pending));
}

void FInProcessTransport::EnqueueMessage(FConnectionId Connection, ENetChannel Channel, std::span<const uint8> Data)
{
	Enqueue(FTransportEvent::EType::Received, Connection);
	Inbox.back().Event.Channel = Channel;
	Inbox.back().Event.Data.assign(Data.begin(), Data.end());
}
