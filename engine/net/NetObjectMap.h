#pragma once

#include "engine/object/ObjectReferenceMap.h"
#include "engine/object/WeakObjectPtr.h"

#include <atomic>
#include <unordered_map>
#include <vector>

class AActor;

// The network ids of one machine's replicated actors. The server hands them out; a client learns them from the
// server's spawn records. References travel as an actor id plus, for an actor's default subobject (a component),
// its name.
class FNetObjectMap final : public IObjectReferenceMap
{
public:
	explicit FNetObjectMap(bool bInAssignsIds) : bAssignsIds(bInAssignsIds) {}
	void SetAssignsIds(bool bIn) { bAssignsIds = bIn; }

	// The actor's id, 0 when it has none. On the server, a replicated live actor gets one on first use.
	uint32 GetId(const AActor* Actor) const;
	// The id the actor keeps from this map, read from the actor alone: 0 where GetId would have to look further.
	uint32 GetCachedId(const AActor* Actor) const;
	// The id GetId gives an actor that already has one, found without writing anything (to the map or to the
	// actor); 0 when it has none.
	uint32 FindId(const AActor* Actor) const;
	// Whether GetId would hand the actor an id, FindId having found none.
	bool WouldAssignId(const AActor* Actor) const;
	// Moves on whenever a reference may come to be written otherwise while it points at the same object: an id
	// handed out, registered or removed (every destroyed actor is removed). While it stands, equal pointers write
	// equal bytes.
	uint64 GetReferenceEpoch() const { return ReferenceEpoch; }
	AActor* FindActor(uint32 Id) const;
	// Client: the server named this actor so.
	void Register(uint32 Id, AActor* Actor);
	void Remove(const AActor* Actor);
	void Clear();

	// Ids read since the last BeginRead that named no actor of this machine: the value must be read again later.
	void BeginRead() { Unresolved.clear(); }
	const std::vector<uint32>& GetUnresolved() const { return Unresolved; }

	void WriteObject(FNetWriter& Writer, const UObject* Object) const override;
	bool ReadObject(FNetReader& Reader, UObject*& OutObject) override;

private:
	void Remember(const AActor& Actor, uint32 Id) const;
	void Forget(const AActor* Actor) const;

	bool bAssignsIds;
	// Ids are handed out on demand, even while serialising; that never changes what a reference means.
	mutable uint32 NextId = 1;
	mutable uint64 ReferenceEpoch = 1;
	mutable std::unordered_map<const AActor*, uint32> Ids;
	mutable std::unordered_map<uint32, TWeakObjectPtr<AActor>> Actors;
	std::vector<uint32> Unresolved;
};

// Writes references as the map does, without changing the map or the actors: several threads may write through it
// at once while nothing changes the map. It hands out no id: a reference to an actor that would be given one is
// written as none, and HasMissed tells that it happened.
class FNetObjectMapReader final : public IObjectReferenceMap
{
public:
	explicit FNetObjectMapReader(const FNetObjectMap& InMap) : Map(InMap) {}

	void WriteObject(FNetWriter& Writer, const UObject* Object) const override;
	// Reading changes a map: refused.
	bool ReadObject(FNetReader& Reader, UObject*& OutObject) override;
	bool HasMissed() const { return bMissed.load(std::memory_order_relaxed); }

private:
	const FNetObjectMap& Map;
	mutable std::atomic<bool> bMissed{false};
};
