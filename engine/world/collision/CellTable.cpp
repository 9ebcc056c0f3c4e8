#include "engine/world/collision/CellTable.h"

#include <utility>

namespace
{
constexpr size_t InitialCapacity = 64;
}

size_t FCellTable::HomeOf(uint64 Key) const
{
	// Fibonacci hashing spreads neighbouring cells, whose keys differ only in a few bits, over the table.
	return static_cast<size_t>((Key * 0x9E3779B97F4A7C15ull) >> 32) & (Entries.size() - 1);
}

size_t FCellTable::Probe(uint64 Key) const
{
	size_t Index = HomeOf(Key);
	while (Entries[Index].Key != Key && Entries[Index].Key != EmptyKey)
	{
		Index = Next(Index);
	}
	return Index;
}

const FCellGroups* FCellTable::Find(uint64 Key) const
{
	if (Count == 0)
	{
		return nullptr;
	}
	const FEntry& Entry = Entries[Probe(Key)];
	return Entry.Key == Key ? &Entry.Groups : nullptr;
}

FCellGroups& FCellTable::FindOrAdd(uint64 Key)
{
	// At most half full, so probes stay short and an empty entry always ends them.
	if (size_t(Count + 1) * 2 > Entries.size())
	{
		Grow();
	}
	FEntry& Entry = Entries[Probe(Key)];
	if (Entry.Key == EmptyKey)
	{
		Entry.Key = Key;
		++Count;
	}
	return Entry.Groups;
}

void FCellTable::Remove(uint64 Key)
{
	if (Count == 0)
	{
		return;
	}
	size_t Hole = Probe(Key);
	if (Entries[Hole].Key != Key)
	{
		return;
	}
	Entries[Hole].Groups.clear();
	--Count;
	// Shifts later entries of the run back into the hole, so no probe meets an empty entry before its key.
	for (size_t Index = Next(Hole); Entries[Index].Key != EmptyKey; Index = Next(Index))
	{
		const size_t Home = HomeOf(Entries[Index].Key);
		const bool bHomeInHoleToIndex = Hole <= Index ? (Home > Hole && Home <= Index) : (Home > Hole || Home <= Index);
		if (!bHomeInHoleToIndex)
		{
			std::swap(Entries[Hole], Entries[Index]);
			Hole = Index;
		}
	}
	Entries[Hole].Key = EmptyKey;
	Entries[Hole].Groups.clear();
}

void FCellTable::Grow()
{
	std::vector<FEntry> Old = std::move(Entries);
	Entries = std::vector<FEntry>(Old.empty() ? InitialCapacity : Old.size() * 2);
	for (FEntry& Entry : Old)
	{
		if (Entry.Key != EmptyKey)
		{
			Entries[Probe(Entry.Key)] = std::move(Entry);
		}
	}
}
