#pragma once

#include "engine/net/transport/NetBuffer.h"

#include <vector>

class AActor;
class FEngineLog;
class FMessageChannel;
class FNetObjectMap;
class FReplicationLayouts;
class UNetConnection;
class UWorld;
struct FSentActorState;

// The server's half of replication. Each flush serialises every replicated actor once and sends each connection
// the actors it does not have yet (a spawn with every value) and the values that differ from what it was last
// sent (an update). Records are batched per connection into messages within the transport's limit.
class FServerReplicator
{
public:
	FServerReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts, FMessageChannel& InChannel);

	void Flush(UWorld& World, const std::vector<UNetConnection*>& Connections);
	// Before a remote call on the actor goes to the connection: the connection must have the actor.
	void OpenNow(UNetConnection& Connection, AActor& Actor);
	// The actor is going away: every connection that has it is told at once.
	void NotifyDestroyed(const AActor& Actor, const std::vector<UNetConnection*>& Connections);

	static bool IsRelevant(const AActor& Actor, const UNetConnection& Connection);

private:
	void Serialise(const AActor& Actor);
	// Appends the actor's record for this connection to Record; false when there is nothing to say.
	bool WriteRecord(UNetConnection& Connection, const AActor& Actor, uint32 ActorId);
	void WriteSpawn(UNetConnection& Connection, const AActor& Actor, uint32 ActorId, FSentActorState& State);
	bool WriteUpdate(uint32 ActorId, FSentActorState& State);
	void AppendToBatch(UNetConnection& Connection);
	void SendBatch(UNetConnection& Connection);
	void Remember(FSentActorState& State) const;

	FEngineLog& Log;
	FNetObjectMap& Map;
	FReplicationLayouts& Layouts;
	FMessageChannel& Channel;
	// The actor being replicated: its values end to end, and where each ends.
	FNetWriter Values;
	std::vector<uint32> Ends;
	std::vector<uint32> Changed;
	FNetWriter Record;
};
