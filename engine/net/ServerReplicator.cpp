#include "engine/net/ServerReplicator.h"

#include "engine/framework/PlayerController.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetObjectMap.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/ReplicationLayouts.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cstring>

namespace
{
std::span<const uint8> Slice(const std::vector<uint8>& Bytes, const std::vector<uint32>& Ends, size_t Index)
{
	const uint32 Begin = Index == 0 ? 0 : Ends[Index - 1];
	return {Bytes.data() + Begin, Ends[Index] - Begin};
}

bool SameBytes(std::span<const uint8> A, std::span<const uint8> B)
{
	return A.size() == B.size() && (A.empty() || std::memcmp(A.data(), B.data(), A.size()) == 0);
}
}

FServerReplicator::FServerReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts, FMessageChannel& InChannel)
	: Log(InLog), Map(InMap), Layouts(InLayouts), Channel(InChannel)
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

void FServerReplicator::Flush(UWorld& World, const std::vector<UNetConnection*>& Connections, double InNow)
{
	Now = InNow;
	if (Connections.empty())
	{
		return;
	}
	for (UNetConnection* Connection : Connections)
	{
		ExpireInFlight(*Connection);
	}
	for (AActor* Actor : World.GetActors())
	{
		if (IsValid(Actor) && Actor->GetIsReplicated())
		{
			FlushActor(*Actor, Map.GetId(Actor), Connections);
		}
	}
	for (UNetConnection* Connection : Connections)
	{
		SendBatch(*Connection);
	}
}

void FServerReplicator::FlushActor(const AActor& Actor, uint32 ActorId, const std::vector<UNetConnection*>& Connections)
{
	const bool bAnyRelevant = std::any_of(Connections.begin(), Connections.end(), [&](const UNetConnection* Connection) {
		return IsRelevant(Actor, *Connection);
	});
	if (!bAnyRelevant)
	{
		return;
	}
	Serialise(Actor);
	FSharedValues& Previous = SharedFor(ActorId);
	const bool bChanged = FindChanged(Previous.Values, SharedChanged);
	const uint32 NowVersion = Previous.Version + (bChanged ? 1 : 0);
	for (UNetConnection* Connection : Connections)
	{
		auto& Open = Connection->GetOpenActors();
		const auto Found = Open.find(ActorId);
		if (!IsRelevant(Actor, *Connection))
		{
			// Left behind while the shared values move on: it keeps a copy of what it has.
			if (Found != Open.end() && bChanged && !Found->second.Own && Found->second.Version == Previous.Version)
			{
				Found->second.Own = std::make_unique<FActorValues>(Previous.Values);
			}
			continue;
		}
		if (Found == Open.end())
		{
			WriteSpawn(*Connection, Actor, ActorId);
			Remember(Open[ActorId], NowVersion);
			AppendToBatch(*Connection);
			continue;
		}
		if (WriteUpdateFor(ActorId, Found->second, Previous.Version, bChanged))
		{
			AppendUpdate(*Connection, ActorId, RecordBits);
		}
		Remember(Found->second, NowVersion);
	}
	if (bChanged)
	{
		Previous.Values.Bytes.assign(Values.GetData().begin(), Values.GetData().end());
		Previous.Values.Ends = Ends;
		Previous.Version = NowVersion;
	}
}

bool FServerReplicator::WriteUpdateFor(uint32 ActorId, FSentActorState& State, uint32 SharedVersion, bool bSharedChanged)
{
	Record.Reset();
	if (State.Own)
	{
		FindChanged(*State.Own, OwnChanged);
	}
	else if (State.Version == SharedVersion)
	{
		OwnChanged.clear();
		if (bSharedChanged)
		{
			OwnChanged = SharedChanged;
		}
	}
	else
	{
		// Never expected: what the connection holds is unknown, so every value goes.
		OwnChanged.clear();
		for (uint32 Index = 0; Index < Ends.size(); ++Index)
		{
			OwnChanged.push_back(Index);
		}
	}
	const std::vector<uint32>& Indices = WithResent(OwnChanged, std::exchange(State.Resend, 0));
	if (Indices.empty())
	{
		return false;
	}
	WriteUpdate(ActorId, Indices);
	return true;
}

const std::vector<uint32>& FServerReplicator::WithResent(const std::vector<uint32>& Changed, FPropertyBits Resend)
{
	if (Resend == 0)
	{
		return Changed;
	}
	ToSend.clear();
	size_t Next = 0;
	for (uint32 Index = 0; Index < Ends.size(); ++Index)
	{
		const bool bChanged = Next < Changed.size() && Changed[Next] == Index;
		Next += bChanged ? 1 : 0;
		if (bChanged || (Resend & PropertyBit(Index)) != 0)
		{
			ToSend.push_back(Index);
		}
	}
	return ToSend;
}

void FServerReplicator::OpenNow(UNetConnection& Connection, AActor& Actor)
{
	const uint32 ActorId = Map.GetId(&Actor);
	if (ActorId == 0 || Connection.GetOpenActors().contains(ActorId))
	{
		return;
	}
	Serialise(Actor);
	Record.Reset();
	WriteSpawn(Connection, Actor, ActorId);
	FSentActorState& State = Connection.GetOpenActors()[ActorId];
	const FSharedValues& Previous = SharedFor(ActorId);
	if (FindChanged(Previous.Values, OwnChanged))
	{
		State.Own = std::make_unique<FActorValues>(FActorValues{Values.GetData(), Ends});
	}
	else
	{
		State.Version = Previous.Version;
	}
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
		Shared[ActorId] = FSharedValues{};
	}
	for (UNetConnection* Connection : Connections)
	{
		if (Connection->GetOpenActors().erase(ActorId) == 0)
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

FServerReplicator::FSharedValues& FServerReplicator::SharedFor(uint32 ActorId)
{
	if (ActorId >= Shared.size())
	{
		Shared.resize(ActorId + 1);
	}
	return Shared[ActorId];
}

bool FServerReplicator::FindChanged(const FActorValues& Sent, std::vector<uint32>& OutChanged) const
{
	OutChanged.clear();
	// The common case, nothing changed, costs one comparison.
	if (SameBytes(Values.GetData(), Sent.Bytes) && Sent.Ends == Ends)
	{
		return false;
	}
	for (size_t Index = 0; Index < Ends.size(); ++Index)
	{
		if (Index >= Sent.Ends.size() || !SameBytes(Slice(Values.GetData(), Ends, Index), Slice(Sent.Bytes, Sent.Ends, Index)))
		{
			OutChanged.push_back(static_cast<uint32>(Index));
		}
	}
	return true;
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
	AllIndices.clear();
	for (uint32 Index = 0; Index < Ends.size(); ++Index)
	{
		AllIndices.push_back(Index);
	}
	NetProtocol::WriteProperties(Record, *Layout, AllIndices, Values.GetData(), Ends);
}

void FServerReplicator::WriteUpdate(uint32 ActorId, const std::vector<uint32>& Indices)
{
	RecordBits = 0;
	for (const uint32 Index : Indices)
	{
		RecordBits |= PropertyBit(Index);
	}
	Record.WritePackedUInt32(ActorId);
	NetProtocol::WriteProperties(Record, *Layout, Indices, Values.GetData(), Ends);
}

void FServerReplicator::Remember(FSentActorState& State, uint32 Version) const
{
	State.Version = Version;
	State.Own.reset();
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
	const bool bUnreliable = ChannelKind == ENetChannel::Unreliable && Channel.Send(Connection.GetTransportId(), ChannelKind, Batch.Writer.GetData());
	if (!bUnreliable)
	{
		// A link whose datagrams are smaller than the transport's usual ones still gets the update.
		Channel.Send(Connection.GetTransportId(), ENetChannel::Reliable, Batch.Writer.GetData());
		Batch.Carried.clear();
	}
	else
	{
		Connection.GetSendState().InFlight.push_back(FInFlightMessage{Batch.Sequence, Now, std::move(Batch.Carried)});
		Batch.Carried.clear();
	}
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
	auto& Open = Connection.GetOpenActors();
	for (const auto& [ActorId, Bits] : Message.Carried)
	{
		if (const auto Found = Open.find(ActorId); Found != Open.end())
		{
			Found->second.Resend |= Bits;
		}
	}
}
