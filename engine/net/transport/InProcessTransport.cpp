/*
 * Moves messages between transports by placing them directly in the receiver's Inbox, keyed by the
 * receiver's own poll count. Connect creates a link on both sides, and each side may send only
 * after its own Poll has handed out the Connected event. Send numbers a message and passes it
 * through Transmit, where the network may lose, delay or duplicate it; the receiver's Poll then
 * uses the sequence numbers to restore order and discard repeats. When datagrams can be lost,
 * reliable messages also stay in Unacked until an acknowledgement arrives, and Poll resends the
 * overdue ones.
 */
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
	// Each peer's link holds a plain pointer to this object, and PeerClosed clears it. Skipping
	// this step would leave peers sending into freed memory.
	for (auto& [Id, Link] : Links)
	{
		if (Link.Peer)
		{
			FlushUnacked(Link);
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
	// The link is stored before the lookup because ApplyArrival drops events of unknown
	// connections; without it, the Disconnected event of a failed attempt would never reach the
	// caller.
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
	// The server creates its half at once and returns its own id for it. The two ids are
	// independent, so each link stores the id that its peer knows.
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
	// Counted before any loss is decided, so the statistics include messages that never arrive.
	++Link.Stats.MessagesSent;
	Link.Stats.BytesSent += Data.size();
	// A peer that vanished is not known here until its Disconnected event is polled; like a
	// real network, the message is accepted and lost.
	if (!Link.Peer)
	{
		return true;
	}
	if (Channel == ENetChannel::Unreliable)
	{
		if (!Network->ShouldDropUnreliable())
		{
			Transmit(Link, EDatagram::Unreliable, Link.NextUnreliableOut++, Data);
		}
		return true;
	}
	const uint32 Sequence = Link.NextReliableOut++;
	// The receiver acknowledges under this same condition. Keeping copies without it would let
	// Unacked grow until the link closes, as nothing would ever remove them.
	if (Network->LosesDatagrams())
	{
		Link.Unacked.push_back(FUnacked{Sequence, std::vector<uint8>(Data.begin(), Data.end()), PollCount});
	}
	Transmit(Link, EDatagram::Reliable, Sequence, Data);
	return true;
}

void FInProcessTransport::Transmit(const FLink& Link, EDatagram Kind, uint32 Sequence, std::span<const uint8> Data)
{
	// The peer can be gone here even though Send has checked it, since resends and
	// acknowledgements also come this way.
	if (!Link.Peer || !Network)
	{
		return;
	}
	const FDatagramFate Fate = Network->DrawFate();
	if (Fate.bLost)
	{
		return;
	}
	Link.Peer->EnqueueDatagram(Link.PeerConnection, Kind, Sequence, Data, Fate.ExtraPolls);
	if (Fate.bDuplicated)
	{
		// The copy has its own delay and may overtake the first one; the sequence number lets the
		// receiver discard whichever comes second.
		Link.Peer->EnqueueDatagram(Link.PeerConnection, Kind, Sequence, Data, Fate.DuplicateExtraPolls);
	}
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
	// This flag is set when Poll hands out Connected, not when the link is created, so a send
	// right after Connect is refused.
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
		// The flush must come before PeerClosed: both queue for the same poll, and equal polls
		// keep their order, so the flushed messages are seen before the Disconnected event that
		// erases the peer's link.
		FlushUnacked(Found->second);
		Found->second.Peer->PeerClosed(Found->second.PeerConnection);
	}
	Links.erase(Found);
}

void FInProcessTransport::FlushUnacked(FLink& Link)
{
	for (const FUnacked& Message : Link.Unacked)
	{
		// Bypasses Transmit, so these can be neither lost nor held back; there will be no later
		// chance to resend. A message that did arrive but whose acknowledgement is still
		// outstanding is discarded by its sequence number. Callers must make sure Peer is not
		// null.
		Link.Peer->EnqueueDatagram(Link.PeerConnection, EDatagram::Reliable, Message.Sequence, Message.Data, 0);
	}
	Link.Unacked.clear();
}

void FInProcessTransport::Poll(std::vector<FTransportEvent>& Out)
{
	// Advancing the count first makes an entry queued with no delay, due at PollCount + 1, visible
	// in this poll.
	++PollCount;
	while (!Inbox.empty() && Inbox.begin()->first <= PollCount)
	{
		FPending Pending = std::move(Inbox.begin()->second);
		Inbox.erase(Inbox.begin());
		if (Pending.Kind != EDatagram::None)
		{
			ReceiveDatagram(Pending, Out);
		}
		else if (ApplyArrival(Pending.Event))
		{
			Out.push_back(std::move(Pending.Event));
		}
	}
	ResendUnacked();
}

void FInProcessTransport::ReceiveDatagram(FPending& Pending, std::vector<FTransportEvent>& Out)
{
	const FConnectionId Connection = Pending.Event.Connection;
	const auto Found = Links.find(Connection);
	// The link may have been closed locally, or by a Disconnected event handled earlier, while the
	// datagram was waiting.
	if (Found == Links.end())
	{
		return;
	}
	FLink& Link = Found->second;
	switch (Pending.Kind)
	{
	case EDatagram::Ack:
		std::erase_if(Link.Unacked, [&](const FUnacked& Message) { return Message.Sequence == Pending.Sequence; });
		return;
	case EDatagram::Unreliable:
		// Older than one already delivered, or the same again: dropped, as sequenced datagrams are.
		if (Pending.Sequence >= Link.NextUnreliableIn)
		{
			Link.NextUnreliableIn = Pending.Sequence + 1;
			Deliver(Link, Connection, ENetChannel::Unreliable, std::move(Pending.Event.Data), Out);
		}
		return;
	case EDatagram::Reliable: ReceiveReliable(Link, Pending, Out); return;
	case EDatagram::None: return;
	}
}

void FInProcessTransport::ReceiveReliable(FLink& Link, FPending& Pending, std::vector<FTransportEvent>& Out)
{
	const FConnectionId Connection = Pending.Event.Connection;
	// Acknowledges before looking for repeats, because a repeat may mean that the earlier
	// acknowledgement was lost. Staying silent then would make the sender resend for as long as
	// the link lasts.
	if (Network && Network->LosesDatagrams())
	{
		Transmit(Link, EDatagram::Ack, Pending.Sequence, {});
	}
	if (Pending.Sequence < Link.NextReliableIn)
	{
		return;
	}
	if (Pending.Sequence > Link.NextReliableIn)
	{
		// Held until the gap before it closes. If the same sequence is already held, try_emplace
		// keeps the first copy.
		Link.EarlyReliable.try_emplace(Pending.Sequence, std::move(Pending.Event.Data));
		return;
	}
	++Link.NextReliableIn;
	Deliver(Link, Connection, ENetChannel::Reliable, std::move(Pending.Event.Data), Out);
	// The map is sorted, so the walk can stop at the first gap. If 0, 2, 1 arrive, 2 waits, 1 is
	// delivered, and this loop then delivers 2 and leaves NextReliableIn at 3.
	for (auto Next = Link.EarlyReliable.begin(); Next != Link.EarlyReliable.end() && Next->first == Link.NextReliableIn;
		 Next = Link.EarlyReliable.erase(Next))
	{
		++Link.NextReliableIn;
		Deliver(Link, Connection, ENetChannel::Reliable, std::move(Next->second), Out);
	}
}

void FInProcessTransport::Deliver(FLink& Link, FConnectionId Connection, ENetChannel Channel, std::vector<uint8>&& Data,
	std::vector<FTransportEvent>& Out)
{
	// Runs once per message handed to the caller, so discarded repeats and late unreliable
	// datagrams are not counted.
	++Link.Stats.MessagesReceived;
	Link.Stats.BytesReceived += Data.size();
	FTransportEvent Event;
	Event.Type = FTransportEvent::EType::Received;
	Event.Connection = Connection;
	Event.Channel = Channel;
	Event.Data = std::move(Data);
	Out.push_back(std::move(Event));
}

void FInProcessTransport::ResendUnacked()
{
	if (!Network || !Network->LosesDatagrams())
	{
		return;
	}
	const uint64 ResendPolls = Network->GetResendPolls();
	for (auto& [Id, Link] : Links)
	{
		for (FUnacked& Message : Link.Unacked)
		{
			// Restarting the timer with each resend spaces the attempts by ResendPolls. There is
			// no limit on attempts; they end with an acknowledgement or when the link closes.
			if (PollCount - Message.SentAtPoll >= ResendPolls)
			{
				Message.SentAtPoll = PollCount;
				Transmit(Link, EDatagram::Reliable, Message.Sequence, Message.Data);
			}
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
	case FTransportEvent::EType::Connected: Found->second.bEstablished = true; break;
	// The link lives until this event is polled, so datagrams queued ahead of it could still be
	// delivered. From here on, sends are refused and GetStats returns zeros.
	case FTransportEvent::EType::Disconnected: Links.erase(Found); break;
	case FTransportEvent::EType::Received: break;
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
	// Cleared at once, not when the event is polled, because the caller is about to erase its link
	// or be destroyed.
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
	Pending.Event.Type = Type;
	Pending.Event.Connection = Connection;
	const int32 Delay = Network ? std::max(Network->GetSettings().DelayPolls, 0) : 0;
	// PollCount is the receiver's, not the sender's. At poll 5 with a delay of 2 the entry is due
	// at 8: polls 6 and 7 leave it, poll 8 takes it.
	Inbox.emplace(PollCount + static_cast<uint64>(Delay) + 1, std::move(Pending));
}

void FInProcessTransport::EnqueueDatagram(
	FConnectionId Connection, EDatagram Kind, uint32 Sequence, std::span<const uint8> Data, int32 ExtraPolls)
{
	FPending Pending;
	Pending.Kind = Kind;
	Pending.Sequence = Sequence;
	Pending.Event.Type = FTransportEvent::EType::Received;
	Pending.Event.Connection = Connection;
	Pending.Event.Data.assign(Data.begin(), Data.end());
	const int32 Delay = (Network ? std::max(Network->GetSettings().DelayPolls, 0) : 0) + std::max(ExtraPolls, 0);
	Inbox.emplace(PollCount + static_cast<uint64>(Delay) + 1, std::move(Pending));
}
