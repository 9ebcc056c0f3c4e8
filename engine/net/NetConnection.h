#pragma once

#include "engine/framework/PlayerController.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/transport/Transport.h"
#include "engine/object/WeakObjectPtr.h"

#include <unordered_map>
#include <utility>
#include <vector>


// What one connection was last sent of one actor: each replicated property's bytes, end to end, and where each
// ends. An actor is open on the connection while it has an entry.
struct FSentActorState
{
	std::vector<uint8> Bytes;
	std::vector<uint32> Ends;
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
	// The body of a server call refused what the client asked, by the game's rules: the driver strikes it once the
	// call has returned.
	void NoteRefusedCall() { bCallRefused = true; }
	bool TakeRefusedCall() { return std::exchange(bCallRefused, false); }
	// Replication records waiting to go at the end of the flush.
	FNetWriter& GetBatch() { return Batch; }

private:
	FConnectionId TransportId;
	TWeakObjectPtr<APlayerController> PlayerController;
	bool bLoggedIn = false;
	bool bClosing = false;
	int32 Strikes = 0;
	bool bCallRefused = false;
	std::unordered_map<uint32, FSentActorState> OpenActors;
	FFragmentAssembler Assembler;
	FNetWriter Batch;
};
