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

void FServerReplicator::Flush(UWorld& World, const std::vector<UNetConnection*>& Connections)
{
	if (Connections.empty())
	{
		return;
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
			AppendToBatch(*Connection, true);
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

bool FServerReplicator::WriteUpdateFor(uint32 ActorId, const FSentActorState& State, uint32 SharedVersion, bool bSharedChanged)
{
	Record.Reset();
	if (State.Own)
	{
		if (!FindChanged(*State.Own, OwnChanged))
		{
			return false;
		}
		WriteUpdate(ActorId, OwnChanged);
		return true;
	}
	if (State.Version == SharedVersion)
	{
		if (!bSharedChanged)
		{
			return false;
		}
		WriteUpdate(ActorId, SharedChanged);
		return true;
	}
	// Never expected: what the connection holds is unknown, so every value goes.
	OwnChanged.clear();
	for (uint32 Index = 0; Index < Ends.size(); ++Index)
	{
		OwnChanged.push_back(Index);
	}
	WriteUpdate(ActorId, OwnChanged);
	return true;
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
	Record.WritePackedUInt32(ActorId);
	NetProtocol::WriteProperties(Record, *Layout, Indices, Values.GetData(), Ends);
}

void FServerReplicator::Remember(FSentActorState& State, uint32 Version) const
{
	State.Version = Version;
	State.Own.reset();
}

void FServerReplicator::AppendToBatch(UNetConnection& Connection, bool bUpdate)
{
	FNetWriter& Batch = Connection.GetBatch();
	// An update that opens a record needs its two header bytes too.
	const size_t HeaderBytes = bUpdate && Connection.GetUpdatesCountAt() == 0 ? 2 : 0;
	if (Batch.Num() > 0 && Batch.Num() + HeaderBytes + Record.Num() > Channel.GetMaxMessageSize())
	{
		SendBatch(Connection);
	}
	if (Batch.Num() == 0)
	{
		NetProtocol::WriteReplicationKind(Batch);
	}
	if (!bUpdate)
	{
		Connection.SetUpdatesCountAt(0);
		Batch.WriteBytes(Record.GetData());
		return;
	}
	size_t CountAt = Connection.GetUpdatesCountAt();
	if (CountAt != 0 && Batch.GetData()[CountAt] < NetProtocol::MaxUpdatesPerRun)
	{
		Batch.OverwriteUInt8(CountAt, static_cast<uint8>(Batch.GetData()[CountAt] + 1));
	}
	else
	{
		NetProtocol::WriteUpdatesHeader(Batch, 1);
		Connection.SetUpdatesCountAt(Batch.Num() - 1);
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
		Connection.SetUpdatesCountAt(0);
	}
}
