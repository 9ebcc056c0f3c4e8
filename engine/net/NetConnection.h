#pragma once

#include "engine/framework/PlayerController.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/ReplicationSendState.h"
#include "engine/net/transport/Transport.h"
#include "engine/object/WeakObjectPtr.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// What one connection lacks of one actor it has: the properties whose current values it has not been sent (or
// was sent in a message that was lost), and when it was last sent any. An actor is open on the connection while
// it has an entry.
struct FSentActorState
{
	FPropertyBits Dirty = 0;
	float LastSentAt = 0.0f;
	bool bOpen = false;
};

// The actors a connection has, by id: the server hands ids out densely from 1, so a flat array costs less than a
// map and finds each in one step.
class FOpenActors
{
public:
	// Null when the connection does not have the actor.
	FSentActorState* Find(uint32 ActorId)
	{
		return ActorId < States.size() && States[ActorId].bOpen ? &States[ActorId] : nullptr;
	}
	void Open(uint32 ActorId, float Now)
	{
		if (ActorId >= States.size())
		{
			// Ids come one by one: growing by an eighth keeps that cheap without doubling, which would leave up to
			// half of a large table unused on every connection.
			if (ActorId >= States.capacity())
			{
				States.reserve(ActorId + 1 + ActorId / 8);
			}
			States.resize(ActorId + 1);
		}
		States[ActorId] = FSentActorState{0, Now, true};
	}
	// False when it was not open.
	bool Close(uint32 ActorId)
	{
		FSentActorState* State = Find(ActorId);
		if (State)
		{
			*State = FSentActorState{};
		}
		return State != nullptr;
	}
	void Clear() { States.clear(); }

private:
	std::vector<FSentActorState> States;
};

// One link between the server and a client (on a client: its link to the server). Owned by the network driver;
// identified only by the transport's connection id, never by anything a peer sends.
class UNetConnection
{
public:
	explicit UNetConnection(FConnectionId InTransportId) : TransportId(InTransportId) {}

	FConnectionId GetTransportId() const { return TransportId; }
	APlayerController* GetPlayerController() const { return PlayerController.Get(); }
	void SetPlayerController(APlayerController* Controller) { PlayerController = Controller; }

	// The client loaded the server's current map and logged in.
	bool IsLoggedIn() const { return bLoggedIn; }
	void SetLoggedIn(bool bIn)
	{
		bLoggedIn = bIn;
		bHasLoggedIn = bHasLoggedIn || bIn;
	}
	// Logged in to some world of this server: between two worlds, the client is reloading, not misbehaving.
	bool HasLoggedIn() const { return bHasLoggedIn; }
	bool IsClosing() const { return bClosing; }
	void MarkClosing() { bClosing = true; }
	// The transport said the client left; what he sent before is still handled.
	bool IsPeerGone() const { return bPeerGone; }
	void MarkPeerGone() { bPeerGone = true; }
	// Messages may still be sent to it.
	bool IsOpen() const { return !bClosing && !bPeerGone; }

	FOpenActors& GetOpenActors() { return OpenActors; }
	FFragmentAssembler& GetAssembler() { return Assembler; }
	// Counts a malformed or refused message at time Now; returns the count so far.
	int32 AddStrike(double Now)
	{
		LastStrikeChange = Now;
		return ++Strikes;
	}
	// A message handled well at time Now: one strike is forgiven per ForgiveSeconds of such traffic.
	void NoteGoodMessage(double Now, double ForgiveSeconds)
	{
		if (Strikes > 0 && Now - LastStrikeChange >= ForgiveSeconds)
		{
			--Strikes;
			LastStrikeChange = Now;
		}
	}
	int32 GetStrikes() const { return Strikes; }

	// Messages received and not yet handled, oldest first, and their bytes.
	struct FIncoming
	{
		ENetChannel Channel = ENetChannel::Reliable;
		std::vector<uint8> Data;
	};
	std::deque<FIncoming>& GetIncoming() { return Incoming; }
	size_t GetIncomingBytes() const { return IncomingBytes; }
	void PushIncoming(ENetChannel Channel, std::vector<uint8>&& Data)
	{
		IncomingBytes += Data.size();
		Incoming.push_back(FIncoming{Channel, std::move(Data)});
	}
	// Unreliable messages dropped because too much was waiting, since the last TakeOverflow.
	void CountOverflow() { ++Overflow; }
	uint32 TakeOverflow() { return std::exchange(Overflow, 0u); }
	FIncoming PopIncoming()
	{
		FIncoming Front = std::move(Incoming.front());
		Incoming.pop_front();
		IncomingBytes -= Front.Data.size();
		return Front;
	}
	// The body of a server call refused what the client asked, by the game's rules: the driver strikes it once the
	// call has returned.
	void NoteRefusedCall() { bCallRefused = true; }
	bool TakeRefusedCall() { return std::exchange(bCallRefused, false); }
	// Replication records waiting to go at the end of the flush, and the messages the client has yet to confirm.
	FReplicationSendState& GetSendState() { return SendState; }

private:
	FConnectionId TransportId;
	TWeakObjectPtr<APlayerController> PlayerController;
	bool bLoggedIn = false;
	bool bHasLoggedIn = false;
	bool bClosing = false;
	bool bPeerGone = false;
	int32 Strikes = 0;
	bool bCallRefused = false;
	double LastStrikeChange = 0.0;
	std::deque<FIncoming> Incoming;
	size_t IncomingBytes = 0;
	uint32 Overflow = 0;
	FOpenActors OpenActors;
	FFragmentAssembler Assembler;
	FReplicationSendState SendState;
};
