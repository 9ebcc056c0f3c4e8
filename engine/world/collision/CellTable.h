#pragma once

#include "engine/core/CoreTypes.h"

#include <utility>
#include <vector>

// The proxy slots of one response class in one cell.
struct FCellGroup
{
	uint32 Class = 0;
	std::vector<uint32> Slots;

	bool operator==(const FCellGroup&) const = default;
};

// A cell's slots, a group per class present in it.
using FCellGroups = std::vector<FCellGroup>;

// The grid's cells by packed key: open addressing with linear probing in one flat array, so a lookup touches one or
// two neighbouring entries instead of a chain of separately allocated nodes (the grid is asked for cells thousands of
// times a frame). Keys are below 2^63; the all-ones key marks an empty entry.
class FCellTable
{
public:
	// The groups of a cell, or null when the cell is empty.
	const FCellGroups* Find(uint64 Key) const;
	FCellGroups* Find(uint64 Key) { return const_cast<FCellGroups*>(std::as_const(*this).Find(Key)); }
	FCellGroups& FindOrAdd(uint64 Key);
	void Remove(uint64 Key);
	int32 Num() const { return Count; }

private:
	static constexpr uint64 EmptyKey = ~uint64(0);

	struct FEntry
	{
		uint64 Key = EmptyKey;
		FCellGroups Groups;
	};

	size_t HomeOf(uint64 Key) const;
	size_t Next(size_t Index) const { return (Index + 1) & (Entries.size() - 1); }
	// The entry holding Key, or the empty entry where it would go.
	size_t Probe(uint64 Key) const;
	void Grow();

	std::vector<FEntry> Entries;
	int32 Count = 0;
};
