#pragma once

#include "engine/framework/PlayerController.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/transport/Transport.h"
#include "engine/object/WeakObjectPtr.h"

#include <memory>
#include <unordered_map>
#include <vector>


// An actor's replicated properties as serialised: each one's bytes, end to end, and where each ends.
struct FActorValues
{
	std::vector<uint8> Bytes;
	std::vector<uint32> Ends;
};

// What one connection was last sent of one actor: the values the server shares among connections at Version, or,
// when it was sent other values (opened early for a remote call, or passed over while not relevant), values of its
// own. An actor is open on the connection while it has an entry.
struct FSentActorState
{
	uint32 Version = 0;
	std::unique_ptr<FActorValues> Own;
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
	void SetLoggedIn(bool bIn) { bLoggedIn = bIn; }
	bool IsClosing() const { return bClosing; }
	void MarkClosing() { bClosing = true; }

	std::unordered_map<uint32, FSentActorState>& GetOpenActors() { return OpenActors; }
	FFragmentAssembler& GetAssembler() { return Assembler; }
	// Counts a malformed or refused message; returns the count so far.
	int32 AddStrike() { return ++Strikes; }
	// Replication records waiting to go at the end of the flush.
	FNetWriter& GetBatch() { return Batch; }

private:
	FConnectionId TransportId;
	TWeakObjectPtr<APlayerController> PlayerController;
	bool bLoggedIn = false;
	bool bClosing = false;
	int32 Strikes = 0;
	std::unordered_map<uint32, FSentActorState> OpenActors;
	FFragmentAssembler Assembler;
	FNetWriter Batch;
};
