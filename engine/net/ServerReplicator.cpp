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
#include <cstring>

namespace
{
std::span<const uint8> Slice(std::span<const uint8> Bytes, std::span<const uint32> Ends, size_t Index)
{
	const uint32 Begin = Index == 0 ? 0 : Ends[Index - 1];
	return Bytes.subspan(Begin, Ends[Index] - Begin);
}

bool SameBytes(std::span<const uint8> A, std::span<const uint8> B)
{
	return A.size() == B.size() && (A.empty() || std::memcmp(A.data(), B.data(), A.size()) == 0);
}
}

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
	Candidates.resize(Connections.size());
	for (size_t Index = 0; Index < Connections.size(); ++Index)
	{
		FReplicationSendState& State = Connections[Index]->GetSendState();
		State.Allowance = std::min(State.Allowance + BytesPerSecond * DeltaSeconds, BytesPerSecond * MaxSavedSeconds);
		ExpireInFlight(*Connections[Index]);
		Candidates[Index].clear();
	}
	for (AActor* Actor : World.GetActors())
	{
		if (IsValid(Actor) && Actor->GetIsReplicated())
		{
			FlushActor(*Actor, Map.GetId(Actor), Connections);
		}
	}
	for (size_t Index = 0; Index < Connections.size(); ++Index)
	{
		SendUpdates(*Connections[Index], Candidates[Index]);
		SendBatch(*Connections[Index]);
	}
}

void FServerReplicator::FlushActor(const AActor& Actor, uint32 ActorId, const std::vector<UNetConnection*>& Connections)
{
	const bool bAnyRelevant = std::any_of(Connections.begin(), Connections.end(),
		[&](const UNetConnection* Connection) { return IsRelevant(Actor, *Connection); });
	// Left unserialised, its values stay those every connection is measured against.
	if (!bAnyRelevant)
	{
		return;
	}
	const FPropertyBits Changed = SerialiseAndCompare(Actor, ActorId);
	const float MinInterval = Actor.NetUpdateFrequency > 0.0f ? 1.0f / Actor.NetUpdateFrequency : 0.0f;
	for (size_t Index = 0; Index < Connections.size(); ++Index)
	{
		UNetConnection& Connection = *Connections[Index];
		const bool bRelevant = IsRelevant(Actor, Connection);
		FSentActorState* Found = Connection.GetOpenActors().Find(ActorId);
		if (!Found)
		{
			if (bRelevant)
			{
				WriteSpawn(Connection, Actor, ActorId);
				AppendToBatch(Connection);
				Connection.GetOpenActors().Open(ActorId, static_cast<float>(Now));
			}
			continue;
		}
		FSentActorState& State = *Found;
		State.Dirty |= Changed;
		if (bRelevant && State.Dirty != 0 && Now - State.LastSentAt >= MinInterval)
		{
			Candidates[Index].push_back(FCandidate{&Actor, ActorId, PriorityFor(Actor, State, Connection)});
		}
	}
}

FPropertyBits FServerReplicator::SerialiseAndCompare(const AActor& Actor, uint32 ActorId)
{
	Serialise(Actor);
	FActorValues& Previous = SharedFor(ActorId);
	// The common case, nothing changed, costs one comparison.
	if (SameBytes(Values.GetData(), Previous.Bytes) && Previous.Ends == Ends)
	{
		return 0;
	}
	FPropertyBits Changed = 0;
	for (uint32 Index = 0; Index < Ends.size(); ++Index)
	{
		if (Index >= Previous.Ends.size() ||
			!SameBytes(Slice(Values.GetData(), Ends, Index), Slice(Previous.Bytes, Previous.Ends, Index)))
		{
			Changed |= PropertyBit(Index);
		}
	}
	Previous.Bytes.assign(Values.GetData().begin(), Values.GetData().end());
	Previous.Ends = Ends;
	return Changed;
}

float FServerReplicator::PriorityFor(
	const AActor& Actor, const FSentActorState& State, const UNetConnection& Connection) const
{
	const APlayerController* Viewer = Connection.GetPlayerController();
	const float Relevance = Viewer && FindOwningController(&Actor) == Viewer ? OwnedPriority : 1.0f;
	// Never zero: what was sent this very flush still ranks by how much it matters.
	const float Waited = static_cast<float>(Now) - State.LastSentAt + 1e-3f;
	return Waited * Relevance * Actor.NetPriority;
}

void FServerReplicator::SendUpdates(UNetConnection& Connection, std::vector<FCandidate>& Waiting)
{
	FReplicationSendState& Send = Connection.GetSendState();
	if (Waiting.empty() || Send.Allowance <= 0.0)
	{
		return;
	}
	std::sort(Waiting.begin(), Waiting.end(), [](const FCandidate& A, const FCandidate& B) {
		return A.Priority > B.Priority || (A.Priority == B.Priority && A.ActorId < B.ActorId);
	});
	FOpenActors& Open = Connection.GetOpenActors();
	for (const FCandidate& Candidate : Waiting)
	{
		if (Send.Allowance <= 0.0)
		{
			// The rest stay dirty: they go, with their values of that moment, when the budget allows.
			return;
		}
		FSentActorState& State = *Open.Find(Candidate.ActorId);
		WriteUpdate(*Candidate.Actor, Candidate.ActorId, State.Dirty);
		AppendUpdate(Connection, Candidate.ActorId, State.Dirty);
		Send.Allowance -= static_cast<double>(Record.Num());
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
	Serialise(Actor);
	WriteSpawn(Connection, Actor, ActorId);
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
		Shared[ActorId] = FActorValues{};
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

void FServerReplicator::Serialise(const AActor& Actor)
{
	Values.Reset();
	Ends.clear();
	Layout = &Layouts.Get(Actor);
	for (const FProperty* Property : *Layout)
	{
		Property->GetType()->NetSerialize(Values, Property->GetValuePtr(&Actor), Map);
		Ends.push_back(static_cast<uint32>(Values.Num()));
	}
}

FActorValues& FServerReplicator::SharedFor(uint32 ActorId)
{
	if (ActorId >= Shared.size())
	{
		Shared.resize(ActorId + 1);
	}
	return Shared[ActorId];
}

void FServerReplicator::WriteSpawn(UNetConnection& Connection, const AActor& Actor, uint32 ActorId)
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
	for (uint32 Index = 0; Index < Ends.size(); ++Index)
	{
		Indices.push_back(Index);
	}
	NetProtocol::WriteProperties(Record, *Layout, Indices, Values.GetData(), Ends);
}

void FServerReplicator::WriteUpdate(const AActor& Actor, uint32 ActorId, FPropertyBits Dirty)
{
	const FActorValues& Current = SharedFor(ActorId);
	Indices.clear();
	for (uint32 Index = 0; Index < Current.Ends.size(); ++Index)
	{
		if ((Dirty & PropertyBit(Index)) != 0)
		{
			Indices.push_back(Index);
		}
	}
	Record.Reset();
	Record.WritePackedUInt32(ActorId);
	NetProtocol::WriteProperties(Record, Layouts.Get(Actor), Indices, Current.Bytes, Current.Ends);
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

void FServerReplicator::AppendUpdate(UNetConnection& Connection, uint32 ActorId, FPropertyBits Bits)
{
	FReplicationSendState& State = Connection.GetSendState();
	// Kind, sequence and an Updates header: what a message holds besides its entries, at most.
	constexpr size_t MessageOverhead = 1 + 5 + 2;
	const size_t Limit = Channel.GetMaxUnreliableSize();
	if (Record.Num() + MessageOverhead > Limit)
	{
		// Too large for one datagram: it travels in fragments, which only the reliable channel joins.
		AppendEntry(Connection, State.Reliable);
		return;
	}
	const size_t HeaderBytes = State.Unreliable.UpdatesCountAt == 0 ? 2 : 0;
	if (State.Unreliable.Writer.Num() > 0 && State.Unreliable.Writer.Num() + HeaderBytes + Record.Num() > Limit)
	{
		SendBatch(Connection, State.Unreliable, ENetChannel::Unreliable);
	}
	AppendEntry(Connection, State.Unreliable);
	State.Unreliable.Carried.emplace_back(ActorId, Bits);
}

void FServerReplicator::AppendEntry(UNetConnection& Connection, FReplicationBatch& Batch)
{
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
	Batch.Writer.Reset();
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
