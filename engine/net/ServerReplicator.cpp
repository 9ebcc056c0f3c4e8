#include "engine/net/ServerReplicator.h"

#include "engine/framework/PlayerController.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetObjectMap.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/ReplicationLayouts.h"
#include "engine/world/World.h"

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

void FServerReplicator::Flush(UWorld& World, const std::vector<UNetConnection*>& Connections)
{
	if (Connections.empty())
	{
		return;
	}
	for (AActor* Actor : World.GetActors())
	{
		if (!IsValid(Actor) || !Actor->GetIsReplicated())
		{
			continue;
		}
		const uint32 ActorId = Map.GetId(Actor);
		bool bSerialised = false;
		for (UNetConnection* Connection : Connections)
		{
			if (!IsRelevant(*Actor, *Connection))
			{
				continue;
			}
			if (!bSerialised)
			{
				Serialise(*Actor);
				bSerialised = true;
			}
			if (WriteRecord(*Connection, *Actor, ActorId))
			{
				AppendToBatch(*Connection);
			}
		}
	}
	for (UNetConnection* Connection : Connections)
	{
		SendBatch(*Connection);
	}
}

void FServerReplicator::OpenNow(UNetConnection& Connection, AActor& Actor)
{
	const uint32 ActorId = Map.GetId(&Actor);
	if (ActorId == 0 || Connection.GetOpenActors().contains(ActorId))
	{
		return;
	}
	Serialise(Actor);
	if (WriteRecord(Connection, Actor, ActorId))
	{
		AppendToBatch(Connection);
		SendBatch(Connection);
	}
}

void FServerReplicator::NotifyDestroyed(const AActor& Actor, const std::vector<UNetConnection*>& Connections)
{
	const uint32 ActorId = Map.GetId(&Actor);
	if (ActorId == 0)
	{
		return;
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
	for (const FProperty* Property : Layouts.Get(Actor))
	{
		Property->GetType()->NetSerialize(Values, Property->GetValuePtr(&Actor), Map);
		Ends.push_back(static_cast<uint32>(Values.Num()));
	}
}

bool FServerReplicator::WriteRecord(UNetConnection& Connection, const AActor& Actor, uint32 ActorId)
{
	Record.Reset();
	auto& Open = Connection.GetOpenActors();
	const auto Found = Open.find(ActorId);
	if (Found == Open.end())
	{
		WriteSpawn(Connection, Actor, ActorId, Open[ActorId]);
		return true;
	}
	return WriteUpdate(ActorId, Found->second);
}

void FServerReplicator::WriteSpawn(UNetConnection& Connection, const AActor& Actor, uint32 ActorId, FSentActorState& State)
{
	NetProtocol::FSpawnHeader Header;
	Header.ClassPath = Actor.GetClass()->GetPathName().ToStdString();
	Header.bAutonomous = &Actor == Connection.GetPlayerController();
	Header.Location = Actor.GetActorLocation();
	Header.Rotation = Actor.GetActorRotation();
	Header.Scale = Actor.GetActorScale3D();
	NetProtocol::WriteRecordHeader(Record, NetProtocol::ERecordKind::Spawn, ActorId);
	NetProtocol::WriteSpawnHeader(Record, Header);
	NetProtocol::WritePropertyCount(Record, static_cast<uint32>(Ends.size()));
	for (size_t Index = 0; Index < Ends.size(); ++Index)
	{
		NetProtocol::WritePropertyValue(Record, static_cast<uint32>(Index), Slice(Values.GetData(), Ends, Index));
	}
	Remember(State);
}

bool FServerReplicator::WriteUpdate(uint32 ActorId, FSentActorState& State)
{
	// The common case, nothing changed, costs one comparison.
	if (SameBytes(Values.GetData(), State.Bytes) && State.Ends == Ends)
	{
		return false;
	}
	Changed.clear();
	for (size_t Index = 0; Index < Ends.size(); ++Index)
	{
		if (Index >= State.Ends.size() || !SameBytes(Slice(Values.GetData(), Ends, Index), Slice(State.Bytes, State.Ends, Index)))
		{
			Changed.push_back(static_cast<uint32>(Index));
		}
	}
	NetProtocol::WriteRecordHeader(Record, NetProtocol::ERecordKind::Update, ActorId);
	NetProtocol::WritePropertyCount(Record, static_cast<uint32>(Changed.size()));
	for (const uint32 Index : Changed)
	{
		NetProtocol::WritePropertyValue(Record, Index, Slice(Values.GetData(), Ends, Index));
	}
	Remember(State);
	return true;
}

void FServerReplicator::Remember(FSentActorState& State) const
{
	State.Bytes.assign(Values.GetData().begin(), Values.GetData().end());
	State.Ends = Ends;
}

void FServerReplicator::AppendToBatch(UNetConnection& Connection)
{
	FNetWriter& Batch = Connection.GetBatch();
	if (Batch.Num() > 0 && Batch.Num() + Record.Num() > Channel.GetMaxMessageSize())
	{
		SendBatch(Connection);
	}
	if (Batch.Num() == 0)
	{
		NetProtocol::WriteReplicationKind(Batch);
	}
	Batch.WriteBytes(Record.GetData());
}

void FServerReplicator::SendBatch(UNetConnection& Connection)
{
	FNetWriter& Batch = Connection.GetBatch();
	if (Batch.Num() > 0)
	{
		Channel.Send(Connection.GetTransportId(), ENetChannel::Reliable, Batch.GetData());
		Batch.Reset();
	}
}
