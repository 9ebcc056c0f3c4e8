#pragma once

#include "engine/net/NetConnection.h"
#include "engine/net/SharedActorValues.h"
#include "engine/net/transport/NetBuffer.h"

#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

class AActor;
class FEngineLog;
class FMessageChannel;
class FNetObjectMap;
class FProperty;
class FReplicationLayouts;
class FWorkerPool;
class UWorld;

// The server's half of replication. Each flush checks every replicated actor once against what it was at the
// previous flush (FSharedActorValues), for all connections together; the properties that changed are marked dirty
// for every connection that has the actor. A connection that lacks a relevant actor is sent it at once, reliably (a spawn with every value);
// then, within its bandwidth budget and most pressing first (longest unsent, owned by the viewer), the dirty
// properties of its actors go unreliably with their current values, consecutive updates under one record header.
// What a lost or unacknowledged update carried is marked dirty again: a client that falls behind lacks only the
// latest values, never a spawn or a destroy, and nothing queues up for it.
// A large flush spreads both passes over worker threads: the check, actor by actor, and the composing of each
// connection's messages; the messages are then sent in connection order by the flushing thread. What is sent does
// not depend on the number of threads.
class FServerReplicator
{
public:
	static constexpr double ResendAfterSeconds = 0.5;
	// Unacknowledged messages remembered per connection; the oldest beyond that counts as lost.
	static constexpr size_t MaxInFlight = 256;
	// How far behind the latest acknowledged message one still unacknowledged may be before it counts as lost.
	static constexpr uint32 AckWindow = 32;
	// The most of its budget a connection may save up while it has nothing to send.
	static constexpr double MaxSavedSeconds = 0.25;
	// Actors the viewer owns (his controller, his pawns) come this much sooner.
	static constexpr float OwnedPriority = 4.0f;
	// The most a connection's batch keeps of its buffer between messages.
	static constexpr size_t KeptBatchBytes = 4096;

	// Actors times connections from which a flush is worth spreading over threads.
	static constexpr size_t DefaultParallelSteps = 4096;
	// The most worker threads an automatic count (a negative FlushWorkers) starts: more gained nothing on a shared
	// 15-core machine, where each one more is one more that the system may hold up while the flush waits for it.
	static constexpr int32 MaxAutomaticWorkers = 3;

	// FlushWorkers: threads that help a large flush besides the flushing one; negative for one fewer than the
	// hardware runs at once, at most MaxAutomaticWorkers. They start with the first flush large enough.
	FServerReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts,
		FMessageChannel& InChannel, int32 InBytesPerSecond, int32 FlushWorkers = 0);
	~FServerReplicator();
	FServerReplicator(const FServerReplicator&) = delete;
	FServerReplicator& operator=(const FServerReplicator&) = delete;

	// Lets a test spread the flush of a small world.
	void SetParallelSteps(size_t Steps) { ParallelSteps = Steps; }
	// The threads a large flush runs on, this one included: 1 until the first flush large enough.
	int32 GetFlushThreads() const;

	void Flush(UWorld& World, const std::vector<UNetConnection*>& Connections, float DeltaSeconds);
	// The client has the message Latest and those of the Earlier bits (bit I: Latest - 1 - I); false when it
	// acknowledges a message never sent to it.
	bool ReceiveAck(UNetConnection& Connection, uint32 Latest, uint32 Earlier);
	// Before a remote call on the actor goes to the connection: the connection must have the actor.
	void OpenNow(UNetConnection& Connection, AActor& Actor);
	// The actor is going away: every connection that has it is told at once.
	void NotifyDestroyed(const AActor& Actor, const std::vector<UNetConnection*>& Connections);

	static bool IsRelevant(const AActor& Actor, const UNetConnection& Connection);

private:
	// A replicated actor of this flush, serialised once for every connection.
	struct FFlushedActor
	{
		const AActor* Actor = nullptr;
		// A player controller goes only to its own player's connection (never null for one in the flush); null for
		// every other actor.
		const UNetConnection* OnlyTo = nullptr;
		// The controller that owns the actor.
		const APlayerController* Owner = nullptr;
		FPropertyBits Changed = 0;
		uint32 ActorId = 0;
		float MinInterval = 0.0f;
		// The actor's own, read while its memory is at hand rather than once for every connection.
		float NetPriority = 1.0f;
	};

	// A dirty actor of the connection being flushed, ranked by one comparison of whole numbers: the bits of its
	// priority in their order as numbers, above the complement of its id (the lower id first between equals).
	using FCandidate = uint64;
	static FCandidate CandidateOf(float Priority, uint32 ActorId);
	static uint32 ActorIdOf(FCandidate Candidate) { return ~static_cast<uint32>(Candidate); }

	// How far ahead of the actor being serialised the flush asks for the memory of the ones to come: first the
	// actor, then its shared values, then what its values' check reads; each step needs what the previous brought.
	static constexpr int32 PrefetchActorAhead = 12;
	static constexpr int32 PrefetchSharedAhead = 8;
	static constexpr int32 PrefetchValuesAhead = 4;

	// One thread's working space: the flushing thread's is slot 0, also used outside a flush. A line of its own, as
	// the threads write theirs at once.
	struct alignas(64) FFlushScratch
	{
		FSharedActorValues::FScratch Values;
		std::vector<FCandidate> Candidates;
		FNetWriter Record;
		std::vector<uint32> Indices;
		std::vector<std::span<const uint8>> ValueViews;
	};

	// The pool for a flush of that many actor and connection steps; null when it runs on this thread alone.
	FWorkerPool* PoolFor(size_t Steps);
	// Fills Flushed, with what changed of each actor.
	void CheckActors(const TArray<AActor*>& Actors, const std::vector<UNetConnection*>& Connections, FWorkerPool* Pool);
	// Fills Flushed on every thread when no actor must first be given its id, values or plan; else false, with
	// Flushed empty: the checks then run in order on this thread, since one may give an actor it names its id.
	bool GatherInParallel(
		const TArray<AActor*>& Actors, const std::vector<UNetConnection*>& Connections, FWorkerPool& Workers);
	void CheckInParallel(FWorkerPool& Workers);
	// Asks for what the steps to come, up to End, will read: the actors, their shared values and, bWithValues, what
	// their checks read.
	void PrefetchAhead(const TArray<AActor*>& Actors, int32 Index, int32 End, bool bWithValues) const;
	void PrefetchEntriesAhead(int32 Index, int32 End) const;
	// Gets the actor its id, values and plan, and adds its entry to Flushed; false when it is not flushed.
	bool AddToFlush(const AActor& Actor, const std::vector<UNetConnection*>& Connections);
	// Brings the entry's shared values up to its actor's. References are written through References, as they were
	// while the map's reference epoch was ReferenceEpoch.
	void Check(FFlushedActor& Entry, const IObjectReferenceMap& References, uint64 ReferenceEpoch,
		FSharedActorValues::FScratch& Values);
	void FlushConnections(const std::vector<UNetConnection*>& Connections, float DeltaSeconds, FWorkerPool* Pool);
	// Spawns what the connection lacks, marks what changed dirty and composes the most pressing updates.
	void ComposeFlush(UNetConnection& Connection, FFlushScratch& Scratch);
	// Serialises the actor into Values, whole, with a view of each value in ValueViews.
	void Serialise(const AActor& Actor, const FReplicationLayout& ActorLayout, FFlushScratch& Scratch);
	// A view of each of the values in ValueViews.
	static void ViewValues(const FSharedActorValues& Current, FFlushScratch& Scratch);
	FSharedActorValues& SharedFor(uint32 ActorId);
	// The actor's layout, its class's looked up once per actor.
	const FReplicationLayout& LayoutFor(const AActor& Actor, FSharedActorValues& ActorShared);
	float PriorityFor(const FFlushedActor& Entry, const FSentActorState& State, const APlayerController* Viewer) const;
	// Composes the connection's most pressing dirty actors while its allowance lasts.
	void ComposeUpdates(UNetConnection& Connection, FFlushScratch& Scratch);
	// AllValues holds the bytes of each of the actor's values.
	void WriteSpawn(UNetConnection& Connection, const AActor& Actor, uint32 ActorId,
		const FReplicationLayout& ActorLayout, std::span<const std::span<const uint8>> AllValues,
		FFlushScratch& Scratch);
	// An entry of an Updates record: the actor's id and the values of the Dirty properties.
	void WriteUpdate(uint32 ActorId, FPropertyBits Dirty, FFlushScratch& Scratch) const;
	// Record is a whole record for the reliable batch, or an update entry, which joins an open Updates record.
	void AppendToBatch(UNetConnection& Connection, const FNetWriter& Record);
	// Both return the bytes the entry adds to what leaves: the record and the headers it starts.
	size_t AppendUpdate(UNetConnection& Connection, const FNetWriter& Record, uint32 ActorId, FPropertyBits Bits);
	size_t AppendEntry(UNetConnection& Connection, FReplicationBatch& Batch, const FNetWriter& Record);
	void StartBatch(UNetConnection& Connection, FReplicationBatch& Batch);
	// Moves both batches to the outbox: the messages they hold are composed.
	void EndBatches(UNetConnection& Connection);
	void EndBatch(UNetConnection& Connection, FReplicationBatch& Batch, ENetChannel Channel);
	// Hands the connection's composed messages to the transport, in order.
	void SendOutbox(UNetConnection& Connection);
	// Messages past their time, or beyond what is remembered, count as lost.
	void ExpireInFlight(UNetConnection& Connection);
	void MarkLost(UNetConnection& Connection, const FInFlightMessage& Message);

	FEngineLog& Log;
	FNetObjectMap& Map;
	FReplicationLayouts& Layouts;
	FMessageChannel& Channel;
	double BytesPerSecond;
	// Seconds of flushes since the replicator started.
	double Now = 0.0;
	// By actor id (the server hands ids out densely from 1): the values every connection is measured against.
	std::vector<FSharedActorValues> Shared;
	// By layout: how its properties are checked for change.
	std::unordered_map<const FReplicationLayout*, FChangeCheckPlan> Plans;
	// An actor serialised whole outside a flush: its values end to end, and where each ends.
	FNetWriter Values;
	std::vector<uint32> Ends;
	// The flush's actors, and those of a flush gathered on several threads, by index in the world's list.
	std::vector<FFlushedActor> Flushed;
	std::vector<FFlushedActor> Gathered;
	// By slot of the pool (one while there is none): scratch shared by every connection a thread composes, so that
	// one more connection costs no more than what it has been sent.
	std::vector<FFlushScratch> Scratches;
	int32 FlushWorkers = 0;
	size_t ParallelSteps = DefaultParallelSteps;
	std::unique_ptr<FWorkerPool> Pool;
	// Held while a spawn reads its actor's place: that may fill the transform caches of the actor's components and
	// of those they are attached to, which two connections' spawns would otherwise fill at once.
	std::mutex SpawnReads;
};
