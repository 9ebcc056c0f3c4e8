#pragma once

#include "engine/net/ReplicationSendState.h"
#include "engine/net/transport/NetBuffer.h"

#include <span>
#include <utility>
#include <vector>

class AActor;
class FProperty;
class IObjectReferenceMap;

using FReplicationLayout = std::vector<const FProperty*>;

// Value Index of values written end to end, value I ending at Ends[I].
template <class TByte>
std::span<TByte> ValueEndToEnd(std::span<TByte> Bytes, std::span<const uint32> Ends, uint32 Index)
{
	const uint32 Begin = Index == 0 ? 0 : Ends[Index - 1];
	return Bytes.subspan(Begin, Ends[Index] - Begin);
}

// How a class's replicated properties are checked for change. A value whose encoding depends on its bits alone
// (numbers, bools, enumerations, vectors, colours, names) is compared in memory with a copy of those bits and
// serialised only when they differ; so are strings and arrays of such values, by their contents. References and
// arrays of references are compared so too while the object map's reference epoch stands. Others (records, maps,
// texts) are serialised every time.
struct FChangeCheckPlan
{
	struct FValueCheck
	{
		// Where the value sits in an actor of the class: the same in each, so found once rather than by a call.
		uint32 ValueOffset = 0;
		// The size of the copy of its bits, and where the copy sits; 0 when it has none.
		uint32 CopySize = 0;
		uint32 CopyOffset = 0;
		// For a string or an array: the size of a character or an element, and which kept contents are its.
		uint32 ElementSize = 0;
		uint32 ContentsSlot = 0;
		// Its bytes also depend on what the referenced objects are on the network.
		bool bReferences = false;
		// Its bits are its bytes on the wire: its copy is all that is kept of it.
		bool bRaw = false;
	};

	// Values with a copy that lie side by side in the actor are copied, and compared, as one stretch of its bytes:
	// one comparison tells that none of them changed. What lies between two of them (padding, or a value that does
	// not replicate) belongs to the stretch when it is at most MaxRunGap bytes; it may make the stretch differ while
	// none of its values do, which only costs the comparison of each.
	struct FRun
	{
		uint32 ValueOffset = 0;
		uint32 Size = 0;
		uint32 CopyOffset = 0;
		// Its values, as indices of Checks: RunMembers[FirstMember] onwards.
		uint32 FirstMember = 0;
		uint32 NumMembers = 0;
	};
	static constexpr uint32 MaxRunGap = 16;

	const FReplicationLayout* Layout = nullptr;
	std::vector<FValueCheck> Checks;
	std::vector<FRun> Runs;
	std::vector<uint32> RunMembers;
	// The values checked by their contents, those serialised every time, and those that hold references.
	std::vector<uint32> ByContents;
	std::vector<uint32> Serialised;
	std::vector<uint32> WithReferences;
	uint32 CopyBytes = 0;
	uint32 ContentsSlots = 0;
	// The stretches of an actor of the class that hold its values, from the first byte to past the last, in order.
	std::vector<std::pair<uint32, uint32>> ValueSpans;

	// Layout is the class's, Sample any actor of that very class.
	FChangeCheckPlan(const FReplicationLayout& InLayout, const AActor& Sample);

	const void* ValueIn(const AActor& Actor, uint32 Index) const
	{
		return reinterpret_cast<const uint8*>(&Actor) + Checks[Index].ValueOffset;
	}

private:
	void PlanRuns();
	void PlanSpans();
};

// An actor's replicated properties as last serialised, the values every connection is measured against: a copy of
// the bits of those its plan compares in memory, and the bytes of the others end to end, with where each ends (a
// value whose bits are its bytes has none there). Aligned to a cache line, whose first holds what an update of
// unchanged values reads.
class alignas(64) FSharedActorValues
{
public:
	const FChangeCheckPlan* Plan = nullptr;

	// Working space of Update, shared by every actor.
	struct FScratch
	{
		FNetWriter Values;
		std::vector<uint32> Ends;
	};

	// Brings the values up to the actor's and returns the bits of the properties that changed. ReferenceEpoch is
	// the map's: references are compared in memory only when it is the one of the previous update.
	FPropertyBits Update(const AActor& Actor, const IObjectReferenceMap& Map, uint64 ReferenceEpoch, FScratch& Scratch);
	// Asks the memory for what Update will read of the actor and of these values, so that several actors' misses
	// overlap rather than follow one another.
	void Prefetch(const AActor& Actor) const;
	// The values kept: all of the layout's once updated, else none.
	uint32 NumValues() const { return static_cast<uint32>(Ends.size()); }
	// The value's bytes on the wire.
	std::span<const uint8> ValueBytes(uint32 Index) const;

private:
	// Serialises the value afresh and keeps its bytes, marking it in Changed when they differ; false when their size
	// changed, which moves the values after it: they must then be laid out again.
	bool Reserialise(
		uint32 Index, const void* Value, const IObjectReferenceMap& Map, FScratch& Scratch, FPropertyBits& Changed);
	// The values of a stretch whose bytes differ from its copy: serialises those that differ from theirs.
	bool CheckRun(const FChangeCheckPlan::FRun& Run, const AActor& Actor, const IObjectReferenceMap& Map,
		FScratch& Scratch, FPropertyBits& Changed);
	// Serialises every property afresh: the first time, and when the size of a value changed.
	FPropertyBits Rebuild(const AActor& Actor, const IObjectReferenceMap& Map, FScratch& Scratch);
	void CopyBits(const AActor& Actor);
	// Whether a string's or an array's contents are their copy, which they become if not.
	bool MatchesContents(uint32 Index, const void* Value);
	std::span<uint8> ValueAt(uint32 Index);

	uint64 Epoch = 0;
	std::vector<uint8> Copies;
	// The bytes of the values that are not kept as their bits, end to end, and where each value ends.
	std::vector<uint8> Bytes;
	std::vector<uint32> Ends;
	// The characters of the strings and the elements of the arrays compared in memory.
	std::vector<std::vector<uint8>> Contents;
};
