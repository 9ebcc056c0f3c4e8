#pragma once

#include "engine/net/NetProtocol.h"
#include "engine/object/WeakObjectPtr.h"

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class AActor;
class APlayerController;
class FEngineLog;
class FNetObjectMap;
class FProperty;
class FReplicationLayouts;
class UClass;
class UNetConnection;
class UWorld;

// A client's half of replication: spawns copies of the server's actors, applies their values, raises the
// replication callbacks of values that changed, and destroys copies the server no longer has. A reference to an
// actor that has not arrived reads as null and is filled in, with its callback, once that actor arrives.
class FClientReplicator
{
public:
	FClientReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts);

	// A new world: everything known about the old one is forgotten.
	void SetWorld(UWorld* InWorld);
	void SetServerConnection(UNetConnection* Connection) { ServerConnection = Connection; }
	// Reads the records of a Replication message; false when it is malformed (records before the fault stay applied).
	bool Receive(FNetReader& Reader);
	// The controller the server gave this client.
	APlayerController* GetOwnController() const { return OwnController.Get(); }
	// Values still waiting for an actor to arrive.
	size_t NumPendingReferences() const { return Pending.size(); }
	// What to acknowledge: the latest message that arrived and the earlier bits; true when something arrived since
	// the last call.
	bool TakeAck(uint32& OutLatest, uint32& OutEarlier);

	// Updates kept for actors that have not arrived, at most.
	static constexpr size_t MaxEarlyUpdates = 4096;

private:
	using FPendingKey = std::pair<uint32, uint32>; // actor id, property index
	struct FPendingValue
	{
		std::vector<uint8> Bytes;
		std::vector<uint32> MissingIds;
	};

	struct FEarlyUpdate
	{
		uint32 Sequence = 0;
		std::vector<uint8> Body;
	};

	void NoteReceived(uint32 Arrived);
	bool ReceiveRecords(FNetReader& Reader);
	bool ReceiveSpawn(FNetReader& Reader, uint32 ActorId);
	// The class's default actor, null when the path names no actor class here.
	const AActor* ActorDefaults(const std::string& ClassPath) const;
	bool ReceiveUpdates(FNetReader& Reader);
	void KeepEarly(uint32 ActorId, std::span<const uint8> Body);
	bool ApplyEarlyUpdates(AActor& Actor, uint32 ActorId, std::vector<const FProperty*>& OutChanged);
	// A value from an older message (MessageSequence) than the one this copy holds; otherwise that number is noted.
	bool IsStale(uint32 ActorId, uint32 Index, size_t NumProperties, uint32 MessageSequence);
	bool ReceiveUpdate(uint32 ActorId, std::span<const uint8> Body);
	void ReceiveDestroy(uint32 ActorId);
	bool MustOutliveReplication(const AActor& Actor) const;
	AActor* SpawnCopy(UClass& Class, const NetProtocol::FSpawnHeader& Header, uint32 ActorId);
	// Values of the message numbered MessageSequence. False when a value is malformed; the values before it stay
	// applied.
	bool ApplyValues(AActor& Actor, uint32 ActorId, const NetProtocol::FPropertyBlock& Block, uint32 MessageSequence,
		std::vector<const FProperty*>& OutChanged);
	// Reads one value into the actor; false (value unchanged) when malformed.
	bool ReadValue(AActor& Actor, const FProperty& Property, std::span<const uint8> Bytes);
	// Compares the value with the one it held before the read (in Current).
	bool HasChanged(const AActor& Actor, const FProperty& Property);
	void RaiseNotifies(AActor& Actor, const std::vector<const FProperty*>& Changed);
	void KeepPending(FPendingKey Key, std::span<const uint8> Bytes);
	void DropPending(FPendingKey Key);
	// Values waiting for an actor that arrived are read again once the message has been read.
	void NoteArrival(uint32 ArrivedId);
	void ResolveArrivals();
	void ResolvePending(const FPendingKey& Key);

	FEngineLog& Log;
	FNetObjectMap& Map;
	FReplicationLayouts& Layouts;
	UWorld* World = nullptr;
	UNetConnection* ServerConnection = nullptr;
	TWeakObjectPtr<APlayerController> OwnController;
	// The message being read, and per actor the message each property's value came from.
	uint32 Sequence = 0;
	std::unordered_map<uint32, std::vector<uint32>> Stamps;
	std::unordered_map<uint32, std::vector<FEarlyUpdate>> Early;
	size_t NumEarly = 0;
	std::unordered_set<uint32> Destroyed;
	uint32 AckLatest = 0;
	uint32 AckEarlier = 0;
	bool bAckDue = false;
	std::map<FPendingKey, FPendingValue> Pending;
	std::unordered_multimap<uint32, FPendingKey> Waiting;
	std::set<FPendingKey> Arrivals;
	std::vector<FPendingKey> ArrivalOrder;
	NetProtocol::FPropertyBlock Block;
	FNetWriter Current;
	FNetWriter After;
};
