#pragma once

#include "engine/core/CoreTypes.h"

#include <memory>
#include <vector>

class UObject;

// Owns every object of one machine. Destroyed objects stay readable until the next collection, which first clears
// every reflected reference to them and then frees them, so no reference ever dangles.
class FObjectStore
{
public:
	FObjectStore() = default;
	FObjectStore(const FObjectStore&) = delete;
	FObjectStore& operator=(const FObjectStore&) = delete;
	~FObjectStore();

	// Takes ownership of the object and of its default subobjects; returns the serial number given to it.
	uint64 Adopt(UObject* Object);
	bool IsAlive(const UObject* Object, uint64 Serial) const;
	int32 Num() const { return static_cast<int32>(Entries.size()); }

	// Clears references to objects marked pending kill and frees them. Returns how many were freed.
	int32 CollectGarbage();
	// Lets a collection with nothing to free return without visiting every object.
	void NoteMarkedPendingKill() { bAnyMarked = true; }

	template <class TFunc>
	void ForEachObject(TFunc&& Func) const
	{
		for (const FEntry& Entry : Entries)
		{
			if (Entry.Object)
			{
				Func(Entry.Object.get());
			}
		}
	}

private:
	struct FEntry
	{
		std::unique_ptr<UObject> Object;
		uint64 Serial = 0;
	};

	void ClearReferencesToDead(UObject* Object) const;

	uint64 NextSerial = 1;
	bool bAnyMarked = false;
	// In order of creation, which is ascending serial order: a serial is found by bisection, with no map beside it.
	std::vector<FEntry> Entries;
};
