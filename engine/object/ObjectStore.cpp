/*
 * Keeps a machine's objects in a vector sorted by serial number and frees the ones marked pending
 * kill. Adopt appends with a rising serial, IsAlive bisects on it, and CollectGarbage removes the
 * dead in stages: clear references, detach, then free. Every change to the list must preserve
 * ascending serials, or lookups fail.
 */
#include "engine/object/ObjectStore.h"

#include "engine/object/Object.h"

#include <algorithm>

FObjectStore::~FObjectStore()
{
	// Free in reverse order of creation, so outers outlive what they made.
	while (!Entries.empty())
	{
		Entries.pop_back();
	}
}

uint64 FObjectStore::Adopt(UObject* Object)
{
	const uint64 Serial = NextSerial++;
	Entries.push_back(FEntry{std::unique_ptr<UObject>(Object), Serial});
	// An object marked during its construction had no machine to notify, so its mark is picked up
	// here.
	if (Object->IsPendingKill())
	{
		bAnyMarked = true;
	}
	return Serial;
}

bool FObjectStore::IsAlive(const UObject* Object, uint64 Serial) const
{
	const auto It = std::lower_bound(Entries.begin(), Entries.end(), Serial,
		[](const FEntry& Entry, uint64 Wanted) { return Entry.Serial < Wanted; });
	// Object is only compared, never dereferenced, so a pointer to a freed object may be passed.
	// The serial tells it from a newer object at the same address.
	return It != Entries.end() && It->Serial == Serial && Object && It->Object.get() == Object;
}

void FObjectStore::ClearReferencesToDead(UObject* Object) const
{
	static const FShouldClearReference IsDead = [](const UObject* Referenced) { return Referenced->IsPendingKill(); };
	for (const FProperty* Property : Object->GetClass()->GetAllProperties())
	{
		if (Property->GetType()->ClearReferences)
		{
			Property->GetType()->ClearReferences(Property->GetValuePtr(Object), IsDead);
		}
	}
}

int32 FObjectStore::CollectGarbage()
{
	if (!bAnyMarked)
	{
		return 0;
	}
	// Reset before anything is freed, so a mark made by a destructor below counts for the next
	// collection.
	bAnyMarked = false;
	const bool bAnyDead = std::any_of(
		Entries.begin(), Entries.end(), [](const FEntry& E) { return E.Object && E.Object->IsPendingKill(); });
	if (!bAnyDead)
	{
		return 0;
	}
	for (const FEntry& Entry : Entries)
	{
		// Only survivors are cleaned; the dead are about to go, along with the references they
		// hold.
		if (Entry.Object && !Entry.Object->IsPendingKill())
		{
			ClearReferencesToDead(Entry.Object.get());
		}
	}
	// The dead leave the list before any of them is freed: a destructor that asks after another object finds the
	// list whole and in order.
	std::vector<std::unique_ptr<UObject>> Dead;
	for (FEntry& Entry : Entries)
	{
		if (Entry.Object && Entry.Object->IsPendingKill())
		{
			Dead.push_back(std::move(Entry.Object));
		}
	}
	// Removal keeps the remaining entries in their relative order, which the bisection in IsAlive
	// needs.
	std::erase_if(Entries, [](const FEntry& E) { return !E.Object; });
	const int32 Freed = static_cast<int32>(Dead.size());
	Dead.clear();
	return Freed;
}
