#include "engine/net/ServerReplicator.h"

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

FServerReplicator::FServerReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts,
	FMessageChannel& InChannel, int32 InBytesPerSecond)
	: Log(InLog)
	, Map(InMap)
	, Layouts(InLayouts)
	, Channel(InChannel)
	, BytesPerSecond(std::max(InBytesPerSecond, 1))
{
}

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
	Now += DeltaSeconds;
	if (Connections.empty())
	{
		return;
	}
	Flushed.clear();
	const TArray<AActor*>& Actors = World.GetActors();
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		PrefetchAhead(Actors, Index);
		const AActor* Actor = Actors[Index];
		if (IsValid(Actor) && Actor->GetIsReplicated())
		{
			SerialiseForFlush(*Actor, Connections);
		}
	}
	for (UNetConnection* Connection : Connections)
	{
		FReplicationSendState& State = Connection->GetSendState();
		State.Allowance = std::min(State.Allowance + BytesPerSecond * DeltaSeconds, BytesPerSecond * MaxSavedSeconds);
		ExpireInFlight(*Connection);
		FlushConnection(*Connection);
	}
}

void FServerReplicator::PrefetchAhead(const TArray<AActor*>& Actors, int32 Index) const
{
	const int32 Num = Actors.Num();
	if (Index + PrefetchActorAhead < Num)
	{
		if (const AActor* Actor = Actors[Index + PrefetchActorAhead])
		{
			__builtin_prefetch(Actor);
			__builtin_prefetch(&Actor->NetIdCache);
		}
	}
	if (Index + PrefetchSharedAhead < Num)
	{
		const uint32 ActorId = Map.GetCachedId(Actors[Index + PrefetchSharedAhead]);
		if (ActorId != 0 && ActorId < Shared.size())
		{
			__builtin_prefetch(&Shared[ActorId]);
		}
	}
	if (Index + PrefetchValuesAhead < Num)
	{
		const AActor* Actor = Actors[Index + PrefetchValuesAhead];
		const uint32 ActorId = Map.GetCachedId(Actor);
		if (ActorId != 0 && ActorId < Shared.size() && Shared[ActorId].Plan)
		{
			Shared[ActorId].Prefetch(*Actor);
		}
	}
}

void FServerReplicator::SerialiseForFlush(const AActor& Actor, const std::vector<UNetConnection*>& Connections)
{
	const uint32 ActorId = Map.GetId(&Actor);
	if (ActorId == 0)
	{
		return;
	}
	FSharedActorValues& ActorValues = SharedFor(ActorId);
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
			return;
		}
	}
	Entry.Changed = ActorValues.Update(Actor, Map, Map.GetReferenceEpoch(), Scratch);
	Entry.MinInterval = Actor.NetUpdateFrequency > 0.0f ? 1.0f / Actor.NetUpdateFrequency : 0.0f;
	Entry.NetPriority = Actor.NetPriority;
	Entry.Owner = FindOwningController(&Actor);
	Flushed.push_back(Entry);
}

void FServerReplicator::FlushConnection(UNetConnection& Connection)
{
	const APlayerController* Viewer = Connection.GetPlayerController();
	FOpenActors& Open = Connection.GetOpenActors();
	Candidates.clear();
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
				ViewValues(Current);
				WriteSpawn(Connection, *Entry.Actor, Entry.ActorId, *Current.Plan->Layout, ValueViews);
				AppendToBatch(Connection);
				Open.Open(Entry.ActorId, static_cast<float>(Now));
			}
			continue;
		}
		State->Dirty |= Entry.Changed;
		if (bMaySend && bRelevant && State->Dirty != 0 && Now - State->LastSentAt >= Entry.MinInterval)
		{
			Candidates.push_back(CandidateOf(PriorityFor(Entry, *State, Viewer), Entry.ActorId));
		}
	}
	SendUpdates(Connection);
	SendBatch(Connection);
}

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

void FServerReplicator::SendUpdates(UNetConnection& Connection)
{
	FReplicationSendState& Send = Connection.GetSendState();
	if (Candidates.empty() || Send.Allowance <= 0.0)
	{
		return;
	}
	// Most pressing first. The budget usually ends the run after a few: a heap ranks only those.
	std::make_heap(Candidates.begin(), Candidates.end());
	FOpenActors& Open = Connection.GetOpenActors();
	for (auto Unsent = Candidates.end(); Unsent != Candidates.begin(); --Unsent)
	{
		if (Send.Allowance <= 0.0)
		{
			// The rest stay dirty: they go, with their values of that moment, when the budget allows.
			return;
		}
		std::pop_heap(Candidates.begin(), Unsent);
		const uint32 ActorId = ActorIdOf(*(Unsent - 1));
		FSentActorState& State = *Open.Find(ActorId);
		WriteUpdate(ActorId, State.Dirty);
		Send.Allowance -= static_cast<double>(AppendUpdate(Connection, ActorId, State.Dirty));
		State.Dirty = 0;
		State.LastSentAt = static_cast<float>(Now);
	}
}

void FServerReplicator::OpenNow(UNetConnection& Connection, AActor& Actor)
{
	const uint32 ActorId = Map.GetId(&Actor);
	if (ActorId == 0 || Connection.GetOpenActors().Find(ActorId))
	{
		return;
	}
	const FReplicationLayout& ActorLayout = LayoutFor(Actor, SharedFor(ActorId));
	Serialise(Actor, ActorLayout);
	WriteSpawn(Connection, Actor, ActorId, ActorLayout, ValueViews);
	// Values newer than those of the last flush: the next flush may send some again, never too few.
	Connection.GetOpenActors().Open(ActorId, static_cast<float>(Now));
	AppendToBatch(Connection);
	SendBatch(Connection);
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
		Shared[ActorId] = FSharedActorValues{};
	}
	for (UNetConnection* Connection : Connections)
	{
		if (!Connection->GetOpenActors().Close(ActorId))
		{
			continue;
		}
		Record.Reset();
		NetProtocol::WriteRecordHeader(Record, NetProtocol::ERecordKind::Destroy, ActorId);
		AppendToBatch(*Connection);
		SendBatch(*Connection);
	}
}

void FServerReplicator::Serialise(const AActor& Actor, const FReplicationLayout& ActorLayout)
{
	Values.Reset();
	Ends.clear();
	for (const FProperty* Property : ActorLayout)
	{
		Property->GetType()->NetSerialize(Values, Property->GetValuePtr(&Actor), Map);
		Ends.push_back(static_cast<uint32>(Values.Num()));
	}
	ValueViews.clear();
	for (uint32 Index = 0; Index < Ends.size(); ++Index)
	{
		ValueViews.push_back(ValueEndToEnd(std::span<const uint8>(Values.GetData()), Ends, Index));
	}
}

void FServerReplicator::ViewValues(const FSharedActorValues& Current)
{
	ValueViews.clear();
	for (uint32 Index = 0; Index < Current.NumValues(); ++Index)
	{
		ValueViews.push_back(Current.ValueBytes(Index));
	}
}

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
		ActorShared.Plan = &Plans.try_emplace(&Layout, Layout, Actor).first->second;
	}
	return *ActorShared.Plan->Layout;
}

void FServerReplicator::WriteSpawn(UNetConnection& Connection, const AActor& Actor, uint32 ActorId,
	const FReplicationLayout& ActorLayout, std::span<const std::span<const uint8>> AllValues)
{
	Record.Reset();
	NetProtocol::FSpawnHeader Header;
	Header.ClassPath = Actor.GetClass()->GetPathName().ToStdString();
	Header.bAutonomous = &Actor == Connection.GetPlayerController();
	Header.Location = Actor.GetActorLocation();
	Header.Rotation = Actor.GetActorRotation();
	Header.Scale = Actor.GetActorScale3D();
	NetProtocol::WriteRecordHeader(Record, NetProtocol::ERecordKind::Spawn, ActorId);
	NetProtocol::WriteSpawnHeader(Record, Header);
	Indices.clear();
	for (uint32 Index = 0; Index < AllValues.size(); ++Index)
	{
		Indices.push_back(Index);
	}
	NetProtocol::WriteProperties(Record, ActorLayout, Indices, AllValues);
}

void FServerReplicator::WriteUpdate(uint32 ActorId, FPropertyBits Dirty)
{
	const FSharedActorValues& Current = Shared[ActorId];
	Indices.clear();
	ValueViews.clear();
	for (uint32 Index = 0; Index < Current.NumValues(); ++Index)
	{
		if ((Dirty & PropertyBit(Index)) != 0)
		{
			Indices.push_back(Index);
			ValueViews.push_back(Current.ValueBytes(Index));
		}
	}
	Record.Reset();
	Record.WritePackedUInt32(ActorId);
	NetProtocol::WriteProperties(Record, *Current.Plan->Layout, Indices, ValueViews);
}

void FServerReplicator::AppendToBatch(UNetConnection& Connection)
{
	FReplicationBatch& Batch = Connection.GetSendState().Reliable;
	if (Batch.Writer.Num() > 0 && Batch.Writer.Num() + Record.Num() > Channel.GetMaxMessageSize())
	{
		SendBatch(Connection, Batch, ENetChannel::Reliable);
	}
	StartBatch(Connection, Batch);
	Batch.UpdatesCountAt = 0;
	Batch.Writer.WriteBytes(Record.GetData());
}

size_t FServerReplicator::AppendUpdate(UNetConnection& Connection, uint32 ActorId, FPropertyBits Bits)
{
	FReplicationSendState& State = Connection.GetSendState();
	// Kind, sequence and an Updates header: what a message holds besides its entries, at most.
	constexpr size_t MessageOverhead = 1 + 5 + 2;
	const size_t Limit = Channel.GetMaxUnreliableSize();
	if (Record.Num() + MessageOverhead > Limit)
	{
		// Too large for one datagram: it travels in fragments, which only the reliable channel joins.
		return AppendEntry(Connection, State.Reliable);
	}
	const size_t HeaderBytes = State.Unreliable.UpdatesCountAt == 0 ? 2 : 0;
	if (State.Unreliable.Writer.Num() > 0 && State.Unreliable.Writer.Num() + HeaderBytes + Record.Num() > Limit)
	{
		SendBatch(Connection, State.Unreliable, ENetChannel::Unreliable);
	}
	const size_t Added = AppendEntry(Connection, State.Unreliable);
	State.Unreliable.Carried.emplace_back(ActorId, Bits);
	return Added;
}

size_t FServerReplicator::AppendEntry(UNetConnection& Connection, FReplicationBatch& Batch)
{
	const size_t Before = Batch.Writer.Num();
	StartBatch(Connection, Batch);
	const size_t CountAt = Batch.UpdatesCountAt;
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

void FServerReplicator::StartBatch(UNetConnection& Connection, FReplicationBatch& Batch)
{
	if (Batch.Writer.Num() == 0)
	{
		Batch.Sequence = Connection.GetSendState().NextSequence++;
		NetProtocol::WriteReplicationHeader(Batch.Writer, Batch.Sequence);
	}
}

void FServerReplicator::SendBatch(UNetConnection& Connection)
{
	FReplicationSendState& State = Connection.GetSendState();
	// Spawns first: an update may name an actor the same flush opened.
	SendBatch(Connection, State.Reliable, ENetChannel::Reliable);
	SendBatch(Connection, State.Unreliable, ENetChannel::Unreliable);
}

void FServerReplicator::SendBatch(UNetConnection& Connection, FReplicationBatch& Batch, ENetChannel ChannelKind)
{
	if (Batch.Writer.Num() == 0)
	{
		return;
	}
	FReplicationSendState& State = Connection.GetSendState();
	const bool bUnreliable = ChannelKind == ENetChannel::Unreliable &&
		Channel.Send(Connection.GetTransportId(), ChannelKind, Batch.Writer.GetData());
	if (!bUnreliable)
	{
		// Spawns and destroys go whatever the budget: they use up what was saved, but leave no debt that would
		// hold the updates back for long after a join. A link whose datagrams are smaller than the transport's
		// usual ones gets its updates this way too.
		Channel.Send(Connection.GetTransportId(), ENetChannel::Reliable, Batch.Writer.GetData());
		if (ChannelKind == ENetChannel::Reliable)
		{
			State.Allowance = std::max(0.0, State.Allowance - static_cast<double>(Batch.Writer.Num()));
		}
	}
	else
	{
		State.InFlight.push_back(FInFlightMessage{Batch.Sequence, Now, std::move(Batch.Carried)});
	}
	Batch.Carried.clear();
	// A join's spawns fill reliable messages to the transport's limit: that buffer is not kept for every client.
	Batch.Writer.ResetAndTrim(KeptBatchBytes);
	Batch.UpdatesCountAt = 0;
}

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
	while (!InFlight.empty() && (InFlight.size() > MaxInFlight || Now - InFlight.front().SentAt >= ResendAfterSeconds))
	{
		MarkLost(Connection, InFlight.front());
		InFlight.pop_front();
	}
}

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
