/*
 * Applies the server's replication messages to the client's world: it spawns actors, writes their
 * replicated properties, raises callbacks and destroys actors. Messages may arrive out of order,
 * so updates for unknown actors wait in Early, and a sequence stamp per property rejects older
 * values. A value naming actors that have not arrived waits in Pending, indexed by missing id in
 * Waiting, and is read again once a message brings one of them. Current holds a property's bytes
 * from before a write; ReadValue and HasChanged rely on the caller having filled it.
 */
#include "engine/net/ClientReplicator.h"

#include "engine/framework/GameStateBase.h"
#include "engine/framework/PlayerController.h"
#include "engine/net/NetObjectMap.h"
#include "engine/net/ReplicationLayouts.h"
#include "engine/object/TypeRegistry.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cstring>

FClientReplicator::FClientReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts)
	: Log(InLog)
	, Map(InMap)
	, Layouts(InLayouts)
{
}

void FClientReplicator::SetWorld(UWorld* InWorld)
{
	World = InWorld;
	// Everything cleared here is keyed by actor ids or points into the previous world, so it goes
	// together. The ack fields are left alone.
	Map.Clear();
	Stamps.clear();
	Early.clear();
	NumEarly = 0;
	Destroyed.clear();
	Pending.clear();
	Waiting.clear();
	Arrivals.clear();
	ArrivalOrder.clear();
	OwnController = nullptr;
}

bool FClientReplicator::Receive(FNetReader& Reader)
{
	if (!World)
	{
		Log.Warning("replication arrived before the server named its map; dropped");
		return false;
	}
	if (!NetProtocol::ReadReplicationSequence(Reader, Sequence))
	{
		return false;
	}
	// Noted before the records are read, so a message counts as received even if one of its
	// records is malformed.
	NoteReceived(Sequence);
	const bool bOk = ReceiveRecords(Reader);
	// Runs after a failed read too, because actors spawned before the bad record may be the ones
	// that pending values wait for.
	ResolveArrivals();
	return bOk;
}

// AckEarlier is a window over the 32 sequences before AckLatest, with bit 0 standing for AckLatest
// - 1. A repeat of the latest sequence, or one older than the window, changes nothing but still
// makes an ack due.
void FClientReplicator::NoteReceived(uint32 Arrived)
{
	bAckDue = true;
	if (Arrived > AckLatest)
	{
		const uint32 Ahead = Arrived - AckLatest;
		// Moves the old window up and adds the old latest to it. From 10 to 12, Ahead is 2 and
		// sequence 10 lands in bit 1, leaving bit 0 clear for the unseen 11. A latest of 0 means
		// nothing has arrived, so it sets no bit. Jumps past 32 empty the window and also keep the
		// shift count below the 64-bit width.
		const uint64 Shifted =
			Ahead > 32 ? 0 : ((static_cast<uint64>(AckEarlier) << 1 | (AckLatest != 0 ? 1u : 0u)) << (Ahead - 1));
		AckEarlier = static_cast<uint32>(Shifted);
		AckLatest = Arrived;
	}
	else if (Arrived < AckLatest && AckLatest - Arrived <= 32)
	{
		// A late arrival fills its gap: with the latest at 12, sequence 9 sets bit 2.
		AckEarlier |= 1u << (AckLatest - Arrived - 1);
	}
}

bool FClientReplicator::TakeAck(uint32& OutLatest, uint32& OutEarlier)
{
	OutLatest = AckLatest;
	OutEarlier = AckEarlier;
	// Reading the flag clears it, so one arrival is reported due once; the outputs are filled
	// either way.
	return std::exchange(bAckDue, false);
}

bool FClientReplicator::ReceiveRecords(FNetReader& Reader)
{
	// Records have no way to be skipped after a bad read, so the first failure ends the message.
	// Records already applied stay applied.
	while (!Reader.AtEnd())
	{
		NetProtocol::ERecordKind Kind{};
		if (!NetProtocol::ReadRecordKind(Reader, Kind))
		{
			return false;
		}
		uint32 ActorId = 0;
		switch (Kind)
		{
		case NetProtocol::ERecordKind::Spawn:
			if (!NetProtocol::ReadActorId(Reader, ActorId) || !ReceiveSpawn(Reader, ActorId))
			{
				return false;
			}
			break;
		case NetProtocol::ERecordKind::Updates:
			if (!ReceiveUpdates(Reader))
			{
				return false;
			}
			break;
		case NetProtocol::ERecordKind::Destroy:
			if (!NetProtocol::ReadActorId(Reader, ActorId))
			{
				return false;
			}
			ReceiveDestroy(ActorId);
			break;
		}
	}
	return true;
}

bool FClientReplicator::ReceiveSpawn(FNetReader& Reader, uint32 ActorId)
{
	NetProtocol::FSpawnHeader Header;
	std::span<const uint8> Body;
	// The body is taken off the reader before any check on the actor, so an ignored spawn can
	// return true and reading goes on at the next record.
	if (!NetProtocol::ReadSpawnHeader(Reader, Header) || !NetProtocol::ReadPropertiesBody(Reader, Body))
	{
		return false;
	}
	if (Map.FindActor(ActorId))
	{
		Log.Warning("the server spawned actor {} twice; the second spawn is ignored", ActorId);
		return true;
	}
	const AActor* Default = ActorDefaults(Header.ClassPath);
	if (!Default)
	{
		Log.Warning(
			"the server spawned {} as actor {}, which is not an actor class here; ignored", Header.ClassPath, ActorId);
		return true;
	}
	// Split against the class defaults' layout before spawning, so a block that cannot be split
	// creates no actor.
	if (!NetProtocol::SplitProperties(Body, Layouts.Get(*Default), Block))
	{
		return false;
	}
	AActor* Actor = SpawnCopy(*Default->GetClass(), Header, ActorId);
	if (!Actor)
	{
		return true;
	}
	std::vector<const FProperty*> Changed;
	// Initial values go in first, then the updates that came before the spawn. Callbacks follow
	// once for both, and BeginPlay runs last so that it sees replicated values. A failed value
	// still lets the actor begin play.
	const bool bValuesOk =
		ApplyValues(*Actor, ActorId, Block, Sequence, Changed) && ApplyEarlyUpdates(*Actor, ActorId, Changed);
	RaiseNotifies(*Actor, Changed);
	Actor->DispatchBeginPlay();
	NoteArrival(ActorId);
	return bValuesOk;
}

bool FClientReplicator::ApplyEarlyUpdates(AActor& Actor, uint32 ActorId, std::vector<const FProperty*>& OutChanged)
{
	const auto Found = Early.find(ActorId);
	if (Found == Early.end())
	{
		return true;
	}
	std::vector<FEarlyUpdate> Updates = std::move(Found->second);
	Early.erase(Found);
	// Keeps the total in step with the entries removed, since KeepEarly measures its limit against
	// it.
	NumEarly -= Updates.size();
	bool bOk = true;
	for (const FEarlyUpdate& Update : Updates)
	{
		// Each kept update is applied under the sequence of its own message, so the stamps let the
		// newest value win whatever order they were kept in. After one failure the rest are
		// discarded.
		bOk = bOk && NetProtocol::SplitProperties(Update.Body, Layouts.Get(Actor), Block) &&
			ApplyValues(Actor, ActorId, Block, Update.Sequence, OutChanged);
	}
	return bOk;
}

void FClientReplicator::KeepEarly(uint32 ActorId, std::span<const uint8> Body)
{
	// A late update for a destroyed actor would otherwise take up room while waiting for a spawn.
	if (Destroyed.contains(ActorId))
	{
		return;
	}
	// The limit covers all waiting actors together, not each one.
	if (NumEarly >= MaxEarlyUpdates)
	{
		Log.Warning(
			"an update for actor {}, which this client does not have, is one too many to keep; dropped", ActorId);
		return;
	}
	// Body is a view that owns nothing, so its bytes are copied to outlast the message.
	Early[ActorId].push_back(FEarlyUpdate{Sequence, std::vector<uint8>(Body.begin(), Body.end())});
	++NumEarly;
}

const AActor* FClientReplicator::ActorDefaults(const std::string& ClassPath) const
{
	UClass* Class = FTypeRegistry::Get().FindClassByPath(FString(ClassPath));
	return Class ? Class->GetDefaultObject<AActor>() : nullptr;
}

AActor* FClientReplicator::SpawnCopy(UClass& Class, const NetProtocol::FSpawnHeader& Header, uint32 ActorId)
{
	FActorSpawnParameters Params;
	Params.bRemoteOwned = true;
	// ReceiveSpawn starts play itself, once the replicated values are in place.
	Params.bDeferBeginPlay = true;
	AActor* Actor = World->SpawnActor(&Class, &Header.Location, &Header.Rotation, Params);
	if (!Actor)
	{
		return nullptr;
	}
	Actor->SetActorScale3D(Header.Scale);
	// From here on, later records in the same message find the actor by its id.
	Map.Register(ActorId, Actor);
	if (APlayerController* Controller = Cast<APlayerController>(Actor); Controller && Header.bAutonomous)
	{
		Controller->SetRole(ROLE_AutonomousProxy);
		Controller->SetNetConnection(ServerConnection);
		// Remembered so that MustOutliveReplication can refuse to destroy it.
		OwnController = Controller;
	}
	// The first game state to arrive is kept; a later one does not replace it.
	if (AGameStateBase* GameState = Cast<AGameStateBase>(Actor); GameState && !World->GetGameState())
	{
		World->SetGameState(GameState);
	}
	return Actor;
}

bool FClientReplicator::ReceiveUpdates(FNetReader& Reader)
{
	uint32 Count = 0;
	if (!NetProtocol::ReadUpdatesCount(Reader, Count))
	{
		return false;
	}
	for (uint32 I = 0; I < Count; ++I)
	{
		uint32 ActorId = 0;
		std::span<const uint8> Body;
		if (!NetProtocol::ReadActorId(Reader, ActorId) || !NetProtocol::ReadPropertiesBody(Reader, Body) ||
			!ReceiveUpdate(ActorId, Body))
		{
			return false;
		}
	}
	return true;
}

bool FClientReplicator::ReceiveUpdate(uint32 ActorId, std::span<const uint8> Body)
{
	AActor* Actor = Map.FindActor(ActorId);
	if (!Actor)
	{
		// Updates travel apart from spawns and may come first: kept until the actor arrives.
		KeepEarly(ActorId, Body);
		return true;
	}
	if (!NetProtocol::SplitProperties(Body, Layouts.Get(*Actor), Block))
	{
		Log.Warning("malformed values for actor {} ({})", ActorId, Actor->GetName());
		return false;
	}
	std::vector<const FProperty*> Changed;
	const bool bValuesOk = ApplyValues(*Actor, ActorId, Block, Sequence, Changed);
	// Raised even when ApplyValues failed, because values written before the failure have already
	// changed the actor.
	RaiseNotifies(*Actor, Changed);
	return bValuesOk;
}

void FClientReplicator::ReceiveDestroy(uint32 ActorId)
{
	if (AActor* Actor = Map.FindActor(ActorId))
	{
		if (MustOutliveReplication(*Actor))
		{
			Log.Warning("the server destroyed actor {} ({}), which lives as long as this client's session; ignored",
				ActorId, Actor->GetName());
			// Returns before the id is marked destroyed, so the actor keeps its stamps and goes on
			// taking updates.
			return;
		}
		Map.Remove(Actor);
		Actor->Destroy();
	}
	// Done for unknown ids as well, so updates arriving after the destroy are not kept.
	Destroyed.insert(ActorId);
	Stamps.erase(ActorId);
	if (const auto Found = Early.find(ActorId); Found != Early.end())
	{
		NumEarly -= Found->second.size();
		Early.erase(Found);
	}
	// Pending is ordered by actor id and then property index, so this actor's entries are adjacent
	// and start at index 0.
	for (auto It = Pending.lower_bound({ActorId, 0}); It != Pending.end() && It->first.first == ActorId;)
	{
		// The iterator moves on before the drop, which erases the entry it was standing on.
		const FPendingKey Key = (It++)->first;
		DropPending(Key);
	}
}

// A server ends these only by ending the session: a client keeps its game state and its own controller while it is
// connected, whatever a Destroy record says.
bool FClientReplicator::MustOutliveReplication(const AActor& Actor) const
{
	return &Actor == OwnController.Get() || (World && static_cast<const AActor*>(World->GetGameState()) == &Actor);
}

// Writes the block's values one by one and collects the properties whose value changed, leaving
// callbacks to the caller. A bad index or value stops the block, but earlier entries remain
// written.
bool FClientReplicator::ApplyValues(AActor& Actor, uint32 ActorId, const NetProtocol::FPropertyBlock& Values,
	uint32 MessageSequence, std::vector<const FProperty*>& OutChanged)
{
	const std::vector<const FProperty*>& Layout = Layouts.Get(Actor);
	for (const NetProtocol::FPropertyBlock::FEntry& Entry : Values.Entries)
	{
		if (Entry.Index >= Layout.size())
		{
			Log.Warning(
				"actor {} ({}) has no replicated property {}", ActorId, Actor.GetClass()->GetName(), Entry.Index);
			return false;
		}
		const FProperty& Property = *Layout[Entry.Index];
		const std::span<const uint8> Bytes = Values.BytesOf(Entry);
		// Checked before comparing or writing, and it also records the sequence, so a value that
		// matches the current one still outdates older messages.
		if (IsStale(ActorId, Entry.Index, Layout.size(), MessageSequence))
		{
			continue;
		}
		// A value equal to what this copy holds is no change: no write, no callback.
		Current.Reset();
		Property.GetType()->NetSerialize(Current, Property.GetValuePtr(&Actor), Map);
		if (Current.Num() == Bytes.size() && std::equal(Bytes.begin(), Bytes.end(), Current.GetData().begin()))
		{
			// An older value may still be waiting for its actors; left in place, it would later
			// overwrite this newer one.
			DropPending({ActorId, Entry.Index});
			continue;
		}
		if (!ReadValue(Actor, Property, Bytes))
		{
			Log.Warning("a malformed value for {}.{}; dropped", Actor.GetName(), Property.GetFName().ToString());
			return false;
		}
		if (HasChanged(Actor, Property))
		{
			OutChanged.push_back(&Property);
		}
		if (Map.GetUnresolved().empty())
		{
			DropPending({ActorId, Entry.Index});
		}
		else
		{
			KeepPending({ActorId, Entry.Index}, Bytes);
		}
	}
	return true;
}

// Tests and stamps in one step. With a stamp of 7, sequence 5 is stale, while 7 and 9 pass and
// become the new stamp. New stamps start at 0 and so accept any sequence.
bool FClientReplicator::IsStale(uint32 ActorId, uint32 Index, size_t NumProperties, uint32 MessageSequence)
{
	std::vector<uint32>& Stamp = Stamps[ActorId];
	if (Stamp.size() < NumProperties)
	{
		Stamp.resize(NumProperties, 0);
	}
	if (Stamp[Index] > MessageSequence)
	{
		return true;
	}
	Stamp[Index] = MessageSequence;
	return false;
}

bool FClientReplicator::ReadValue(AActor& Actor, const FProperty& Property, std::span<const uint8> Bytes)
{
	Map.BeginRead();
	FNetReader Reader(Bytes);
	// Leftover bytes count as malformed too, since the value must fill its span exactly.
	if (Property.GetType()->NetDeserialize(Reader, Property.GetValuePtr(&Actor), Map) && Reader.AtEnd())
	{
		return true;
	}
	// A record may have been half written: put back the value it held, which this machine wrote itself.
	const std::vector<uint8> Previous = Current.GetData();
	FNetReader Restore(Previous);
	Property.GetType()->NetDeserialize(Restore, Property.GetValuePtr(&Actor), Map);
	Map.BeginRead();
	return false;
}

// Compares serialised bytes with Current, which must still hold the value from before the write.
bool FClientReplicator::HasChanged(const AActor& Actor, const FProperty& Property)
{
	// A reference to an actor that has not arrived reads as null: from null, that is no change yet.
	After.Reset();
	Property.GetType()->NetSerialize(After, Property.GetValuePtr(&Actor), Map);
	return After.GetData() != Current.GetData();
}

void FClientReplicator::RaiseNotifies(AActor& Actor, const std::vector<const FProperty*>& Changed)
{
	std::vector<FName> Raised;
	for (const FProperty* Property : Changed)
	{
		const FName Callback = Property->GetRepNotifyFunc();
		// Several properties may share a callback; it is raised once per batch, after all the
		// batch's values are written.
		if (Callback.IsNone() || std::find(Raised.begin(), Raised.end(), Callback) != Raised.end())
		{
			continue;
		}
		Raised.push_back(Callback);
		UFunction* Function = Actor.FindFunction(Callback);
		if (!Function || !Function->GetParams().IsEmpty())
		{
			Log.Warning(
				"{}: replication callback {} is missing or takes parameters", Actor.GetName(), Callback.ToString());
			continue;
		}
		const std::shared_ptr<void> Parms = Function->NewParms();
		Actor.ProcessEvent(Function, Parms.get());
	}
	if (!Changed.empty())
	{
		// Follows the callbacks, and also runs when none of the changed properties has one.
		Actor.PostNetReceive();
	}
}

void FClientReplicator::KeepPending(FPendingKey Key, std::span<const uint8> Bytes)
{
	// Removes the older value along with its rows in Waiting, which would otherwise outlive it.
	DropPending(Key);
	FPendingValue& Value = Pending[Key];
	Value.Bytes.assign(Bytes.begin(), Bytes.end());
	Value.MissingIds = Map.GetUnresolved();
	std::sort(Value.MissingIds.begin(), Value.MissingIds.end());
	// A list may name one actor many times. Missing ids 9, 4, 9 become 4, 9, giving one row in
	// Waiting for each.
	Value.MissingIds.erase(std::unique(Value.MissingIds.begin(), Value.MissingIds.end()), Value.MissingIds.end());
	for (const uint32 Id : Value.MissingIds)
	{
		Waiting.emplace(Id, Key);
	}
}

void FClientReplicator::DropPending(FPendingKey Key)
{
	const auto Found = Pending.find(Key);
	if (Found == Pending.end())
	{
		return;
	}
	for (const uint32 Id : Found->second.MissingIds)
	{
		auto [Begin, End] = Waiting.equal_range(Id);
		for (auto It = Begin; It != End;)
		{
			// Other values may wait for the same id, so just the rows with this key go.
			It = It->second == Key ? Waiting.erase(It) : std::next(It);
		}
	}
	Pending.erase(Found);
}

void FClientReplicator::NoteArrival(uint32 ArrivedId)
{
	auto [Begin, End] = Waiting.equal_range(ArrivedId);
	for (auto It = Begin; It != End; ++It)
	{
		// The set keeps a value that waits for several arrivals from being queued twice, while the
		// vector keeps the order of arrival.
		if (Arrivals.insert(It->second).second)
		{
			ArrivalOrder.push_back(It->second);
		}
	}
}

void FClientReplicator::ResolveArrivals()
{
	// Once per message, not once per arrival: a list of a thousand references would otherwise be read again for
	// each of the thousand actors it names.
	std::vector<FPendingKey> Keys;
	// The queue is emptied before any value is resolved, because resolving raises callbacks.
	Keys.swap(ArrivalOrder);
	Arrivals.clear();
	for (const FPendingKey& Key : Keys)
	{
		ResolvePending(Key);
	}
}

void FClientReplicator::ResolvePending(const FPendingKey& Key)
{
	AActor* Actor = Map.FindActor(Key.first);
	const auto Found = Pending.find(Key);
	// The actor or the value may have gone since it was queued, for instance through a later
	// record in the same message.
	if (!Actor || Found == Pending.end())
	{
		DropPending(Key);
		return;
	}
	// Copied because KeepPending below first erases the entry that owns these bytes.
	const std::vector<uint8> Bytes = Found->second.Bytes;
	const FProperty& Property = *Layouts.Get(*Actor)[Key.second];
	Current.Reset();
	Property.GetType()->NetSerialize(Current, Property.GetValuePtr(Actor), Map);
	if (!ReadValue(*Actor, Property, Bytes))
	{
		DropPending(Key);
		return;
	}
	if (Map.GetUnresolved().empty())
	{
		DropPending(Key);
	}
	else
	{
		// Stored again with a fresh list of missing ids: a value naming 4 and 9 waits for 9 alone
		// once 4 is here.
		KeepPending(Key, Bytes);
	}
	// A value can be read again and still look the same, in which case no callback is due.
	if (HasChanged(*Actor, Property))
	{
		RaiseNotifies(*Actor, {&Property});
	}
}
