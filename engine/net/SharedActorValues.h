#pragma once

#include "engine/net/ReplicationSendState.h"
#include "engine/net/transport/NetBuffer.h"

#include <span>
#include <vector>

class AActor;
class FProperty;
class IObjectReferenceMap;

using FReplicationLayout = std::vector<const FProperty*>;

// How a class's replicated properties are checked for change. A value whose encoding depends on its bits alone
// (numbers, bools, enumerations, vectors, colours, names) is compared in memory with a copy of those bits and
// serialised only when they differ; the others (references, strings, containers) are serialised every time.
struct FChangeCheckPlan
{
	const FReplicationLayout* Layout = nullptr;
	// Per property: the size of the copy of its bits, 0 for one serialised every time, and where the copy sits.
	std::vector<uint32> CopySizes;
	std::vector<uint32> CopyOffsets;
	uint32 CopyBytes = 0;

	explicit FChangeCheckPlan(const FReplicationLayout& InLayout);
};

// An actor's replicated properties as last serialised, the values every connection is measured against: each one's
// bytes end to end, where each ends, and a copy of the bits of those its plan compares in memory.
class FSharedActorValues
{
public:
	const FChangeCheckPlan* Plan = nullptr;
	// The actor is a player controller, which only its own player's connection is sent.
	bool bController = false;
	std::vector<uint8> Bytes;
	std::vector<uint32> Ends;

	// Working space of Update, shared by every actor.
	struct FScratch
	{
		FNetWriter Values;
		std::vector<uint32> Ends;
	};

	// Brings the values up to the actor's and returns the bits of the properties that changed.
	FPropertyBits Update(const AActor& Actor, const IObjectReferenceMap& Map, FScratch& Scratch);

private:
	// Serialises every property afresh: the first time, and when the size of a value changed.
	FPropertyBits Rebuild(const AActor& Actor, const IObjectReferenceMap& Map, FScratch& Scratch);
	void CopyBits(const AActor& Actor);
	std::span<uint8> ValueAt(uint32 Index);

	std::vector<uint8> Copies;
};
