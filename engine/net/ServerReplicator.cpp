/*
 * Brings each client up to date with the replicated actors under a byte budget. A flush first
 * gathers the actors and serialises their current values once into Shared, noting which changed;
 * then, for each connection, it writes spawns for actors not yet open and updates for the most
 * pressing dirty ones. Records collect in a reliable and an unreliable batch, finished batches go
 * to an outbox, and the outbox goes to the channel. Acknowledgements and timeouts turn lost
 * updates back into dirty bits. With enough work, checking and composing use worker threads, while
 * sending stays on the calling thread.
 */
#include "engine/net/ServerReplicator.h"

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"

#include "engine/framework/PlayerController.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetObjectMap.h"
#include "engine/net/NetOwnership.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/ReplicationLayouts.h"
#include "engine/world/World.h"

#include <algorithm>
#include <bit>
#include <thread>

namespace
{
// Actors, and entries of the check, that a thread claims at a time: enough to keep the claiming counter out of the
// way, few enough that the threads finish together.
constexpr int32 GatherChunk = 64;
constexpr int32 CheckChunk = 16;

// A negative request means automatic: one thread fewer than the hardware has, up to the limit. The
// standard lets hardware_concurrency return 0 when it does not know; the clamp turns the resulting
// -1 into no workers.
int32 ResolveWorkers(int32 Requested)
{
	if (Requested >= 0)
	{
		return Requested;
	}
	const int32 Hardware = static_cast<int32>(std::thread::hardware_concurrency());
	return std::clamp(Hardware - 1, 0, FServerReplicator::MaxAutomaticWorkers);
}
}

// A rate of at least one byte per second keeps the allowance growing. One scratch exists from the
// start because the serial paths use slot 0 without a pool.
FServerReplicator::FServerReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts,
	FMessageChannel& InChannel, int32 InBytesPerSecond, int32 InFlushWorkers)
	: Log(InLog)
	, Map(InMap)
	, Layouts(InLayouts)
	, Channel(InChannel)
	, BytesPerSecond(std::max(InBytesPerSecond, 1))
	, Scratches(1)
	, FlushWorkers(ResolveWorkers(InFlushWorkers))
{
}

FServerReplicator::~FServerReplicator() = default;

// Stays 1 until a flush has been large enough for PoolFor to create the pool.
int32 FServerReplicator::GetFlushThreads() const
{
	return Pool ? Pool->GetNumSlots() : 1;
}

// The same rule that a flush applies through OnlyTo.
bool FServerReplicator::IsRelevant(const AActor& Actor, const UNetConnection& Connection)
{
	// A player controller exists only on the server and on its own player's machine.
	if (const APlayerController* Controller = Cast<APlayerController>(&Actor))
	{
		return Controller->GetNetConnection() == &Connection;
	}
	return true;
}

void FServerReplicator::Flush(UWorld& World, const std::vector<UNetConnection*>& Connections, float DeltaSeconds)
{
	// The clock advances even with nobody connected; send times, update intervals and resend
	// timeouts are all measured against it.
	Now += DeltaSeconds;
	if (Connections.empty())
	{
		return;
	}
	const TArray<AActor*>& Actors = World.GetActors();
	FWorkerPool* Workers = PoolFor(static_cast<size_t>(Actors.Num()) * Connections.size());
	CheckActors(Actors, Connections, Workers);
	FlushConnections(Connections, DeltaSeconds, Workers);
}

// Returns null when the flush should run on the calling thread. The pool is created at the first
// large flush and kept, and the scratches grow with it so that each slot has its own before any
// parallel work starts.
FWorkerPool* FServerReplicator::PoolFor(size_t Steps)
{
	if (FlushWorkers <= 0 || Steps < ParallelSteps)
	{
		return nullptr;
	}
	if (!Pool)
	{
		Pool = std::make_unique<FWorkerPool>(FlushWorkers);
		Scratches.resize(static_cast<size_t>(Pool->GetNumSlots()));
	}
	return Pool.get();
}

void FServerReplicator::CheckActors(
	const TArray<AActor*>& Actors, const std::vector<UNetConnection*>& Connections, FWorkerPool* Workers)
{
	Flushed.clear();
	// A failed gather leaves Flushed empty, so the serial loop can start from the beginning. That
	// loop also creates the missing ids and plans, which lets a later flush gather in parallel.
	if (Workers && GatherInParallel(Actors, Connections, *Workers))
	{
		CheckInParallel(*Workers);
		return;
	}
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		PrefetchAhead(Actors, Index, Actors.Num(), true);
		const AActor* Actor = Actors[Index];
		if (IsValid(Actor) && Actor->GetIsReplicated() && AddToFlush(*Actor, Connections))
		{
			Check(Flushed.back(), Map, Map.GetReferenceEpoch(), Scratches[0].Values);
		}
	}
}

bool FServerReplicator::GatherInParallel(
	const TArray<AActor*>& Actors, const std::vector<UNetConnection*>& Connections, FWorkerPool& Workers)
{
	// One element per actor, so threads working on different ranges write to different elements
	// and need no lock.
	Gathered.resize(static_cast<size_t>(Actors.Num()));
	std::atomic<bool> bMustChange{false};
	Workers.ParallelFor(Actors.Num(), GatherChunk, [&](int32 Begin, int32 End, int32) {
		for (int32 Index = Begin; Index < End; ++Index)
		{
			PrefetchAhead(Actors, Index, End, false);
			FFlushedActor& Entry = Gathered[static_cast<size_t>(Index)];
			// Gathered keeps its contents between flushes. The reset sets the id to 0, which marks
			// an entry to be left out below.
			Entry = FFlushedActor{};
			const AActor* Actor = Actors[Index];
			if (!IsValid(Actor) || !Actor->GetIsReplicated())
			{
				continue;
			}
			// Without an id kept on the actor, GetId writes; without values or a plan, SharedFor or LayoutFor do.
			const uint32 ActorId = Map.GetCachedId(Actor);
			if (ActorId == 0 || ActorId >= Shared.size() || !Shared[ActorId].Plan)
			{
				bMustChange.store(true, std::memory_order_relaxed);
				// Ends this chunk only; other threads may carry on, but their results are thrown
				// away. Relaxed order is enough because the flag guards no other data and is read
				// after the parallel loop.
				return;
			}
			Entry.Actor = Actor;
			Entry.ActorId = ActorId;
			if (const APlayerController* Controller = Cast<APlayerController>(Actor))
			{
				Entry.OnlyTo = Controller->GetNetConnection();
				if (std::find(Connections.begin(), Connections.end(), Entry.OnlyTo) == Connections.end())
				{
					// This also drops a controller without a connection. Its null OnlyTo would
					// otherwise read as an actor meant for every client.
					Entry.ActorId = 0;
				}
			}
		}
	});
	if (bMustChange.load(std::memory_order_relaxed))
	{
		return false;
	}
	// Collected in index order on one thread, so Flushed has the same order as after the serial
	// path.
	for (const FFlushedActor& Entry : Gathered)
	{
		if (Entry.ActorId != 0)
		{
			Flushed.push_back(Entry);
		}
	}
	return true;
}

void FServerReplicator::CheckInParallel(FWorkerPool& Workers)
{
	// Nothing changes the map until the checks are done: every reference is written as it would be in order.
	const FNetObjectMapReader References(Map);
	const uint64 ReferenceEpoch = Map.GetReferenceEpoch();
	Workers.ParallelFor(static_cast<int32>(Flushed.size()), CheckChunk, [&](int32 Begin, int32 End, int32 Slot) {
		for (int32 Index = Begin; Index < End; ++Index)
		{
			PrefetchEntriesAhead(Index, End);
			// The slot picks a scratch that no other running thread uses.
			Check(Flushed[static_cast<size_t>(Index)], References, ReferenceEpoch,
				Scratches[static_cast<size_t>(Slot)].Values);
		}
	});
	if (References.HasMissed())
	{
		Log.Warning("replication: a reference to an actor outside the world that had no network id yet was sent "
					"as none");
	}
}

// Loads memory ahead of the loop in stages: the actor itself, then the Shared element its cached
// id points to, then the values that element's plan describes. These are hints, so skipping one
// near the end costs time and changes no result. The gather leaves out the last stage because it
// reads no values.
void FServerReplicator::PrefetchAhead(const TArray<AActor*>& Actors, int32 Index, int32 End, bool bWithValues) const
{
	if (Index + PrefetchActorAhead < End)
	{
		if (const AActor* Actor = Actors[Index + PrefetchActorAhead])
		{
			__builtin_prefetch(Actor);
			__builtin_prefetch(&Actor->NetIdCache);
		}
	}
	if (Index + PrefetchSharedAhead < End)
	{
		const uint32 ActorId = Map.GetCachedId(Actors[Index + PrefetchSharedAhead]);
		if (ActorId != 0 && ActorId < Shared.size())
		{
			__builtin_prefetch(&Shared[ActorId]);
		}
	}
	if (bWithValues && Index + PrefetchValuesAhead < End)
	{
		const AActor* Actor = Actors[Index + PrefetchValuesAhead];
		const uint32 ActorId = Map.GetCachedId(Actor);
		if (ActorId != 0 && ActorId < Shared.size() && Shared[ActorId].Plan)
		{
			Shared[ActorId].Prefetch(*Actor);
		}
	}
}

// Entries of Flushed already have an id, a Shared element and a plan, so the tests of
// PrefetchAhead are not needed here.
void FServerReplicator::PrefetchEntriesAhead(int32 Index, int32 End) const
{
	if (Index + PrefetchSharedAhead < End)
	{
		__builtin_prefetch(&Shared[Flushed[static_cast<size_t>(Index + PrefetchSharedAhead)].ActorId]);
	}
	if (Index + PrefetchValuesAhead < End)
	{
		const FFlushedActor& Ahead = Flushed[static_cast<size_t>(Index + PrefetchValuesAhead)];
		Shared[Ahead.ActorId].Prefetch(*Ahead.Actor);
	}
}

bool FServerReplicator::AddToFlush(const AActor& Actor, const std::vector<UNetConnection*>& Connections)
{
	const uint32 ActorId = Map.GetId(&Actor);
	if (ActorId == 0)
	{
		return false;
	}
	// SharedFor may resize Shared, so this reference holds only until the next call that makes it
	// grow.
	FSharedActorValues& ActorValues = SharedFor(ActorId);
	// The plan is set before the controller test below. A controller that is then skipped has one
	// all the same, and does not force the next parallel gather back to the serial path.
	LayoutFor(Actor, ActorValues);
	FFlushedActor Entry;
	Entry.Actor = &Actor;
	Entry.ActorId = ActorId;
	if (const APlayerController* Controller = Cast<APlayerController>(&Actor))
	{
		Entry.OnlyTo = Controller->GetNetConnection();
		// Left unserialised, its values stay those every connection is measured against.
		if (std::find(Connections.begin(), Connections.end(), Entry.OnlyTo) == Connections.end())
		{
			return false;
		}
	}
	Flushed.push_back(Entry);
	return true;
}

// Serialises one actor for all connections and keeps in the entry what each of them needs, so that
// this work is done once per flush and not once per client.
void FServerReplicator::Check(FFlushedActor& Entry, const IObjectReferenceMap& References, uint64 ReferenceEpoch,
	FSharedActorValues::FScratch& Values)
{
	const AActor& Actor = *Entry.Actor;
	Entry.Changed = Shared[Entry.ActorId].Update(Actor, References, ReferenceEpoch, Values);
	// A frequency of 10 gives at least 0.1 seconds between updates; zero or less gives no minimum.
	Entry.MinInterval = Actor.NetUpdateFrequency > 0.0f ? 1.0f / Actor.NetUpdateFrequency : 0.0f;
	Entry.NetPriority = Actor.NetPriority;
	Entry.Owner = FindOwningController(&Actor);
}

void FServerReplicator::FlushConnections(
	const std::vector<UNetConnection*>& Connections, float DeltaSeconds, FWorkerPool* Workers)
{
	const auto Compose = [this, DeltaSeconds](UNetConnection& Connection, FFlushScratch& Scratch) {
		FReplicationSendState& State = Connection.GetSendState();
		// At 20000 bytes per second, a flush after 0.05 seconds adds 1000 bytes. The cap keeps a
		// quiet connection from saving up an unlimited burst; a negative allowance left by the
		// last flush is paid back first.
		State.Allowance = std::min(State.Allowance + BytesPerSecond * DeltaSeconds, BytesPerSecond * MaxSavedSeconds);
		// Expiry comes before composing, so that bits of lost messages can go out again in this
		// same flush.
		ExpireInFlight(Connection);
		ComposeFlush(Connection, Scratch);
	};
	if (!Workers)
	{
		for (UNetConnection* Connection : Connections)
		{
			Compose(*Connection, Scratches[0]);
			SendOutbox(*Connection);
		}
		return;
	}
	// The transport and the log are this thread's: connections are composed side by side, then sent in order.
	Workers->ParallelFor(static_cast<int32>(Connections.size()), 1, [&](int32 Begin, int32 End, int32 Slot) {
		for (int32 Index = Begin; Index < End; ++Index)
		{
			Compose(*Connections[static_cast<size_t>(Index)], Scratches[static_cast<size_t>(Slot)]);
		}
	});
	for (UNetConnection* Connection : Connections)
	{
		SendOutbox(*Connection);
	}
}

// Walks the flushed actors once: unknown ones are spawned right away, known ones with something
// due become candidates. Updates are written after the walk because their order depends on all the
// candidates.
void FServerReplicator::ComposeFlush(UNetConnection& Connection, FFlushScratch& Scratch)
{
	const APlayerController* Viewer = Connection.GetPlayerController();
	FOpenActors& Open = Connection.GetOpenActors();
	Scratch.Candidates.clear();
	// Spawns only ever spend the allowance: a connection without any now is sent no update this flush.
	const bool bMaySend = Connection.GetSendState().Allowance > 0.0;
	for (const FFlushedActor& Entry : Flushed)
	{
		const bool bRelevant = !Entry.OnlyTo || Entry.OnlyTo == &Connection;
		FSentActorState* State = Open.Find(Entry.ActorId);
		if (!State)
		{
			if (bRelevant)
			{
				const FSharedActorValues& Current = Shared[Entry.ActorId];
				ViewValues(Current, Scratch);
				// A spawn carries every current value, so this flush's Changed bits are not merged
				// for the new actor.
				WriteSpawn(Connection, *Entry.Actor, Entry.ActorId, *Current.Plan->Layout, Scratch.ValueViews, Scratch);
				AppendToBatch(Connection, Scratch.Record);
				Open.Open(Entry.ActorId, static_cast<float>(Now));
			}
			continue;
		}
		// Merged even when nothing can be sent now: Changed describes this flush alone, and a bit
		// not kept here would be forgotten for this client.
		State->Dirty |= Entry.Changed;
		if (bMaySend && bRelevant && State->Dirty != 0 && Now - State->LastSentAt >= Entry.MinInterval)
		{
			Scratch.Candidates.push_back(CandidateOf(PriorityFor(Entry, *State, Viewer), Entry.ActorId));
		}
	}
	ComposeUpdates(Connection, Scratch);
	EndBatches(Connection);
}

// The longer an actor has waited, the higher it ranks, so a low priority delays it without
// shutting it out. With NetPriority 3 and half a second of waiting the result is about 1.503,
// times OwnedPriority if the viewer owns the actor.
float FServerReplicator::PriorityFor(
	const FFlushedActor& Entry, const FSentActorState& State, const APlayerController* Viewer) const
{
	const float Relevance = Viewer && Entry.Owner == Viewer ? OwnedPriority : 1.0f;
	// Never zero: what was sent this very flush still ranks by how much it matters.
	const float Waited = static_cast<float>(Now) - State.LastSentAt + 1e-3f;
	return Waited * Relevance * Entry.NetPriority;
}

FServerReplicator::FCandidate FServerReplicator::CandidateOf(float Priority, uint32 ActorId)
{
	// Both zeros rank alike; a positive float's bits order as numbers do once its sign bit is set, a negative one's
	// once all its bits are flipped.
	const uint32 Bits = std::bit_cast<uint32>(Priority == 0.0f ? 0.0f : Priority);
	const uint32 Ordered = (Bits & 0x80000000u) != 0 ? ~Bits : Bits | 0x80000000u;
	return (static_cast<uint64>(Ordered) << 32) | static_cast<uint32>(~ActorId);
}

void FServerReplicator::ComposeUpdates(UNetConnection& Connection, FFlushScratch& Scratch)
{
	FReplicationSendState& Send = Connection.GetSendState();
	std::vector<FCandidate>& Candidates = Scratch.Candidates;
	if (Candidates.empty() || Send.Allowance <= 0.0)
	{
		return;
	}
	// Most pressing first. The budget usually ends the run after a few: a heap ranks only those.
	std::make_heap(Candidates.begin(), Candidates.end());
	FOpenActors& Open = Connection.GetOpenActors();
	// The heap lies before Unsent. Each pop_heap moves its top to the last place of that range,
	// where it is read, and the range then shrinks by one.
	for (auto Unsent = Candidates.end(); Unsent != Candidates.begin(); --Unsent)
	{
		// Tested before an update and not against its size, so the last one may overshoot: with 10
		// bytes left, a 60 byte update leaves -50, which later refills must make up.
		if (Send.Allowance <= 0.0)
		{
			// The rest stay dirty: they go, with their values of that moment, when the budget allows.
			return;
		}
		std::pop_heap(Candidates.begin(), Unsent);
		const uint32 ActorId = ActorIdOf(*(Unsent - 1));
		// The candidates came from the open actors of this connection in the same ComposeFlush,
		// and nothing closes one in between, so Find succeeds.
		FSentActorState& State = *Open.Find(ActorId);
		WriteUpdate(ActorId, State.Dirty, Scratch);
		Send.Allowance -= static_cast<double>(AppendUpdate(Connection, Scratch.Record, ActorId, State.Dirty));
		// Cleared when composed, before it is known to arrive. For an unreliable message MarkLost
		// sets the bits again; a reliable one needs no such record.
		State.Dirty = 0;
		State.LastSentAt = static_cast<float>(Now);
	}
}

// Spawns one actor for one client at once, outside a flush; does nothing when the client already
// has it. It uses slot 0 and the shared buffers of Serialise, so it must not run alongside a
// flush.
void FServerReplicator::OpenNow(UNetConnection& Connection, AActor& Actor)
{
	const uint32 ActorId = Map.GetId(&Actor);
	if (ActorId == 0 || Connection.GetOpenActors().Find(ActorId))
	{
		return;
	}
	FFlushScratch& Scratch = Scratches[0];
	const FReplicationLayout& ActorLayout = LayoutFor(Actor, SharedFor(ActorId));
	// Serialised directly, because Shared may hold nothing yet for this actor, or older values.
	Serialise(Actor, ActorLayout, Scratch);
	WriteSpawn(Connection, Actor, ActorId, ActorLayout, Scratch.ValueViews, Scratch);
	// Values newer than those of the last flush: the next flush may send some again, never too few.
	Connection.GetOpenActors().Open(ActorId, static_cast<float>(Now));
	AppendToBatch(Connection, Scratch.Record);
	EndBatches(Connection);
	SendOutbox(Connection);
}

void FServerReplicator::NotifyDestroyed(const AActor& Actor, const std::vector<UNetConnection*>& Connections)
{
	const uint32 ActorId = Map.GetId(&Actor);
	if (ActorId == 0)
	{
		return;
	}
	if (ActorId < Shared.size())
	{
		// Drops the values and the plan, so that nothing of this actor is left under its id.
		Shared[ActorId] = FSharedActorValues{};
	}
	FNetWriter& Record = Scratches[0].Record;
	for (UNetConnection* Connection : Connections)
	{
		// A client that was not sent the spawn gets no destroy. Once closed, the actor is also
		// ignored by MarkLost when an older message turns out lost.
		if (!Connection->GetOpenActors().Close(ActorId))
		{
			continue;
		}
		Record.Reset();
		NetProtocol::WriteRecordHeader(Record, NetProtocol::ERecordKind::Destroy, ActorId);
		AppendToBatch(*Connection, Record);
		EndBatches(*Connection);
		SendOutbox(*Connection);
	}
}

// Writes all values end to end and records where each stops: values of 4 and 12 bytes give the
// ends 4 and 16. Values and Ends are members and not part of the scratch, so only one thread may
// be in here.
void FServerReplicator::Serialise(const AActor& Actor, const FReplicationLayout& ActorLayout, FFlushScratch& Scratch)
{
	Values.Reset();
	Ends.clear();
	for (const FProperty* Property : ActorLayout)
	{
		Property->GetType()->NetSerialize(Values, Property->GetValuePtr(&Actor), Map);
		Ends.push_back(static_cast<uint32>(Values.Num()));
	}
	// The views are made after the last value is written, since the buffer may move while it
	// grows.
	Scratch.ValueViews.clear();
	for (uint32 Index = 0; Index < Ends.size(); ++Index)
	{
		Scratch.ValueViews.push_back(ValueEndToEnd(std::span<const uint8>(Values.GetData()), Ends, Index));
	}
}

// The views point into Current and hold until its values are next updated or reset.
void FServerReplicator::ViewValues(const FSharedActorValues& Current, FFlushScratch& Scratch)
{
	Scratch.ValueViews.clear();
	for (uint32 Index = 0; Index < Current.NumValues(); ++Index)
	{
		Scratch.ValueViews.push_back(Current.ValueBytes(Index));
	}
}

// Ids index Shared directly. Growing it moves the elements, so this must not run while worker
// threads use it.
FSharedActorValues& FServerReplicator::SharedFor(uint32 ActorId)
{
	if (ActorId >= Shared.size())
	{
		Shared.resize(ActorId + 1);
	}
	return Shared[ActorId];
}

const FReplicationLayout& FServerReplicator::LayoutFor(const AActor& Actor, FSharedActorValues& ActorShared)
{
	if (!ActorShared.Plan)
	{
		const FReplicationLayout& Layout = Layouts.Get(Actor);
		// Plans are keyed by the address of the layout, which works because Get returns the same
		// list for a class each time. Actors of one class thus share a plan.
		ActorShared.Plan = &Plans.try_emplace(&Layout, Layout, Actor).first->second;
	}
	return *ActorShared.Plan->Layout;
}

void FServerReplicator::WriteSpawn(UNetConnection& Connection, const AActor& Actor, uint32 ActorId,
	const FReplicationLayout& ActorLayout, std::span<const std::span<const uint8>> AllValues, FFlushScratch& Scratch)
{
	FNetWriter& Record = Scratch.Record;
	Record.Reset();
	NetProtocol::FSpawnHeader Header;
	Header.bAutonomous = &Actor == Connection.GetPlayerController();
	{
		// Several threads may be writing spawns of the same actor for different clients; the lock
		// lets one at a time read its class path and transform.
		const std::lock_guard<std::mutex> Lock(SpawnReads);
		Header.ClassPath = Actor.GetClass()->GetPathName().ToStdString();
		Header.Location = Actor.GetActorLocation();
		Header.Rotation = Actor.GetActorRotation();
		Header.Scale = Actor.GetActorScale3D();
	}
	NetProtocol::WriteRecordHeader(Record, NetProtocol::ERecordKind::Spawn, ActorId);
	NetProtocol::WriteSpawnHeader(Record, Header);
	// A spawn lists every index, which sets every bit of the mask.
	Scratch.Indices.clear();
	for (uint32 Index = 0; Index < AllValues.size(); ++Index)
	{
		Scratch.Indices.push_back(Index);
	}
	NetProtocol::WriteProperties(Record, ActorLayout, Scratch.Indices, AllValues);
}

void FServerReplicator::WriteUpdate(uint32 ActorId, FPropertyBits Dirty, FFlushScratch& Scratch) const
{
	const FSharedActorValues& Current = Shared[ActorId];
	Scratch.Indices.clear();
	Scratch.ValueViews.clear();
	for (uint32 Index = 0; Index < Current.NumValues(); ++Index)
	{
		// Properties from index 63 on share the last bit. A change to property 65 therefore sends
		// 63, 64 and all that follow, which costs bytes but misses nothing.
		if ((Dirty & PropertyBit(Index)) != 0)
		{
			Scratch.Indices.push_back(Index);
			Scratch.ValueViews.push_back(Current.ValueBytes(Index));
		}
	}
	Scratch.Record.Reset();
	// No record kind here: this is one entry of an Updates record, whose header AppendEntry writes
	// or extends.
	Scratch.Record.WritePackedUInt32(ActorId);
	NetProtocol::WriteProperties(Scratch.Record, *Current.Plan->Layout, Scratch.Indices, Scratch.ValueViews);
}

void FServerReplicator::AppendToBatch(UNetConnection& Connection, const FNetWriter& Record)
{
	FReplicationBatch& Batch = Connection.GetSendState().Reliable;
	// A record too large on its own still goes into an empty batch and forms a message by itself.
	if (Batch.Writer.Num() > 0 && Batch.Writer.Num() + Record.Num() > Channel.GetMaxMessageSize())
	{
		EndBatch(Connection, Batch, ENetChannel::Reliable);
	}
	StartBatch(Connection, Batch);
	// Closes the current run: an update added after this record needs a header of its own, as the
	// earlier count covers only entries directly behind it.
	Batch.UpdatesCountAt = 0;
	Batch.Writer.WriteBytes(Record.GetData());
}

// Picks the channel for one update and returns the bytes it added. With an unreliable limit of
// 1200, a record of up to 1192 bytes goes unreliably and a larger one reliably.
size_t FServerReplicator::AppendUpdate(
	UNetConnection& Connection, const FNetWriter& Record, uint32 ActorId, FPropertyBits Bits)
{
	FReplicationSendState& State = Connection.GetSendState();
	// Kind, sequence and an Updates header: what a message holds besides its entries, at most.
	constexpr size_t MessageOverhead = 1 + 5 + 2;
	const size_t Limit = Channel.GetMaxUnreliableSize();
	if (Record.Num() + MessageOverhead > Limit)
	{
		// Too large for one datagram: it travels in fragments, which only the reliable channel joins.
		return AppendEntry(Connection, State.Reliable, Record);
	}
	const size_t HeaderBytes = State.Unreliable.UpdatesCountAt == 0 ? 2 : 0;
	if (State.Unreliable.Writer.Num() > 0 && State.Unreliable.Writer.Num() + HeaderBytes + Record.Num() > Limit)
	{
		EndBatch(Connection, State.Unreliable, ENetChannel::Unreliable);
	}
	const size_t Added = AppendEntry(Connection, State.Unreliable, Record);
	// Kept for unreliable messages only, as these are the bits MarkLost has to restore.
	State.Unreliable.Carried.emplace_back(ActorId, Bits);
	return Added;
}

size_t FServerReplicator::AppendEntry(UNetConnection& Connection, FReplicationBatch& Batch, const FNetWriter& Record)
{
	// Measured before the batch starts, so that the first entry also pays for the message header.
	const size_t Before = Batch.Writer.Num();
	StartBatch(Connection, Batch);
	const size_t CountAt = Batch.UpdatesCountAt;
	// Zero can stand for no open run because a message begins with its kind byte. The count is a
	// single byte: the 256th entry in a row starts a second run with count 1.
	if (CountAt != 0 && Batch.Writer.GetData()[CountAt] < NetProtocol::MaxUpdatesPerRun)
	{
		Batch.Writer.OverwriteUInt8(CountAt, static_cast<uint8>(Batch.Writer.GetData()[CountAt] + 1));
	}
	else
	{
		NetProtocol::WriteUpdatesHeader(Batch.Writer, 1);
		Batch.UpdatesCountAt = Batch.Writer.Num() - 1;
	}
	Batch.Writer.WriteBytes(Record.GetData());
	return Batch.Writer.Num() - Before;
}

// An empty writer marks a batch that has not begun. The number is taken with the first record, so
// a batch that stays empty uses none.
void FServerReplicator::StartBatch(UNetConnection& Connection, FReplicationBatch& Batch)
{
	if (Batch.Writer.Num() == 0)
	{
		Batch.Sequence = Connection.GetSendState().NextSequence++;
		NetProtocol::WriteReplicationHeader(Batch.Writer, Batch.Sequence);
	}
}

void FServerReplicator::EndBatches(UNetConnection& Connection)
{
	FReplicationSendState& State = Connection.GetSendState();
	// Spawns first: an update may name an actor the same flush opened.
	EndBatch(Connection, State.Reliable, ENetChannel::Reliable);
	EndBatch(Connection, State.Unreliable, ENetChannel::Unreliable);
}

// Moves a finished message to the outbox and readies the batch for the next one. It does not touch
// the transport, which is why worker threads may call it.
void FServerReplicator::EndBatch(UNetConnection& Connection, FReplicationBatch& Batch, ENetChannel ChannelKind)
{
	if (Batch.Writer.Num() == 0)
	{
		return;
	}
	FReplicationSendState& State = Connection.GetSendState();
	const std::span<const uint8> Bytes(Batch.Writer.GetData());
	State.OutboxBytes.insert(State.OutboxBytes.end(), Bytes.begin(), Bytes.end());
	if (ChannelKind == ENetChannel::Reliable)
	{
		// Spawns and destroys go whatever the budget: they use up what was saved, but leave no debt that would
		// hold the updates back for long after a join.
		State.Allowance = std::max(0.0, State.Allowance - static_cast<double>(Bytes.size()));
	}
	State.Outbox.push_back(
		FComposedMessage{ChannelKind, Batch.Sequence, static_cast<uint32>(Bytes.size()), std::move(Batch.Carried)});
	// The standard leaves a moved-from vector with unspecified contents, so it is emptied
	// explicitly.
	Batch.Carried.clear();
	// A join's spawns fill reliable messages to the transport's limit: that buffer is not kept for every client.
	Batch.Writer.ResetAndTrim(KeptBatchBytes);
	Batch.UpdatesCountAt = 0;
}

void FServerReplicator::SendOutbox(UNetConnection& Connection)
{
	FReplicationSendState& State = Connection.GetSendState();
	size_t Offset = 0;
	for (FComposedMessage& Message : State.Outbox)
	{
		const std::span<const uint8> Bytes(State.OutboxBytes.data() + Offset, Message.Size);
		Offset += Message.Size;
		const bool bUnreliable = Message.Channel == ENetChannel::Unreliable &&
			Channel.Send(Connection.GetTransportId(), ENetChannel::Unreliable, Bytes);
		if (bUnreliable)
		{
			// Appended in the order of sending, so sequences and times rise towards the back.
			// ReceiveAck and ExpireInFlight rely on that to stop early.
			State.InFlight.push_back(FInFlightMessage{Message.Sequence, Now, std::move(Message.Carried)});
			continue;
		}
		// A link whose datagrams are smaller than the transport's usual ones gets its updates this way too.
		Channel.Send(Connection.GetTransportId(), ENetChannel::Reliable, Bytes);
	}
	State.Outbox.clear();
	State.OutboxBytes.clear();
	// Clearing keeps the capacity; swapping with an empty vector gives a large buffer back.
	if (State.OutboxBytes.capacity() > KeptBatchBytes)
	{
		std::vector<uint8>().swap(State.OutboxBytes);
	}
}

// Settles the in-flight messages up to Latest; returns false for a sequence this connection has
// not been given. Take Latest 10 and Earlier with bits 0 and 2 set: 10, 9 and 7 arrived and are
// removed, while 8 stays in flight, as it may only be late. A repeated acknowledgement finds those
// entries gone and changes nothing.
bool FServerReplicator::ReceiveAck(UNetConnection& Connection, uint32 Latest, uint32 Earlier)
{
	FReplicationSendState& State = Connection.GetSendState();
	if (Latest == 0 || Latest >= State.NextSequence)
	{
		return false;
	}
	std::deque<FInFlightMessage>& InFlight = State.InFlight;
	for (auto It = InFlight.begin(); It != InFlight.end() && It->Sequence <= Latest;)
	{
		const uint32 Behind = Latest - It->Sequence;
		const bool bArrived = Behind == 0 || (Behind <= AckWindow && (Earlier & (1u << (Behind - 1))) != 0);
		// A message further back than the window can no longer be confirmed by this or a later
		// Latest, so it counts as lost.
		if (bArrived || Behind > AckWindow)
		{
			if (!bArrived)
			{
				MarkLost(Connection, *It);
			}
			It = InFlight.erase(It);
			continue;
		}
		++It;
	}
	return true;
}

void FServerReplicator::ExpireInFlight(UNetConnection& Connection)
{
	std::deque<FInFlightMessage>& InFlight = Connection.GetSendState().InFlight;
	// The front is the oldest message, so the loop can stop at the first one that is recent enough
	// and within the count.
	while (!InFlight.empty() && (InFlight.size() > MaxInFlight || Now - InFlight.front().SentAt >= ResendAfterSeconds))
	{
		MarkLost(Connection, InFlight.front());
		InFlight.pop_front();
	}
}

// Restores bits and not bytes: the next update sends the values of that moment. A property already
// sent again in the meantime goes once more, which is harmless.
void FServerReplicator::MarkLost(UNetConnection& Connection, const FInFlightMessage& Message)
{
	for (const auto& [ActorId, Bits] : Message.Carried)
	{
		if (FSentActorState* State = Connection.GetOpenActors().Find(ActorId))
		{
			State->Dirty |= Bits;
		}
	}
}
