#include "engine/net/SharedActorValues.h"

#include "engine/core/Name.h"
#include "engine/core/String.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Rotator.h"
#include "engine/math/Vector.h"
#include "engine/object/Property.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The wire's numbers are little-endian: the bits of a number kept in memory are its bytes on the wire only so.
static_assert(std::endian::native == std::endian::little);

namespace
{
// The size of a value's bits when its encoding depends on those bits alone; else 0. A name is its index into a pool
// that only grows, so the same index is always the same text.
uint32 ComparedInMemory(const FPropertyType& Type)
{
	switch (Type.Kind)
	{
	case EPropertyKind::Name: return sizeof(FName);
	case EPropertyKind::Bool: return sizeof(bool);
	case EPropertyKind::Byte:
	case EPropertyKind::Enum: return sizeof(uint8);
	case EPropertyKind::Int32: return sizeof(int32);
	case EPropertyKind::UInt32: return sizeof(uint32);
	case EPropertyKind::Float: return sizeof(float);
	case EPropertyKind::Color: return sizeof(FColor);
	case EPropertyKind::Vector: return sizeof(FVector);
	case EPropertyKind::Rotator: return sizeof(FRotator);
	case EPropertyKind::Quat: return sizeof(FQuat);
	default: return 0;
	}
}

// Most values are a few bytes: a comparison of a size known here is a load or two, not a call.
bool SameBits(const void* A, const void* B, uint32 Size)
{
	switch (Size)
	{
	case 1: return std::memcmp(A, B, 1) == 0;
	case 4: return std::memcmp(A, B, 4) == 0;
	case 8: return std::memcmp(A, B, 8) == 0;
	case 12: return std::memcmp(A, B, 12) == 0;
	case 16: return std::memcmp(A, B, 16) == 0;
	default: return std::memcmp(A, B, Size) == 0;
	}
}

// A stretch of a few dozen bytes, eight at a time, without the branches of a call to memcmp.
bool SameStretch(const uint8* A, const uint8* B, uint32 Size)
{
	uint64 Difference = 0;
	uint32 Offset = 0;
	for (; Offset + sizeof(uint64) <= Size; Offset += sizeof(uint64))
	{
		uint64 WordA = 0;
		uint64 WordB = 0;
		std::memcpy(&WordA, A + Offset, sizeof(uint64));
		std::memcpy(&WordB, B + Offset, sizeof(uint64));
		Difference |= WordA ^ WordB;
	}
	for (; Offset < Size; ++Offset)
	{
		Difference |= A[Offset] ^ B[Offset];
	}
	return Difference == 0;
}

bool SameBytes(std::span<const uint8> A, std::span<const uint8> B)
{
	return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin());
}

FChangeCheckPlan::FValueCheck CheckFor(const FPropertyType& Type)
{
	FChangeCheckPlan::FValueCheck Check;
	switch (Type.Kind)
	{
	case EPropertyKind::Object:
		Check.CopySize = sizeof(UObject*);
		Check.bReferences = true;
		break;
	case EPropertyKind::String: Check.ElementSize = sizeof(char); break;
	case EPropertyKind::Array:
		Check.bReferences = Type.Inner->Kind == EPropertyKind::Object;
		Check.ElementSize = Check.bReferences ? sizeof(UObject*) : ComparedInMemory(*Type.Inner);
		break;
	default:
		Check.CopySize = ComparedInMemory(Type);
		// A name travels as its text.
		Check.bRaw = Check.CopySize != 0 && Type.Kind != EPropertyKind::Name;
		break;
	}
	return Check;
}

constexpr uintptr_t CacheLine = 64;

// Every cache line of [Begin, End).
void PrefetchRange(const void* Begin, const void* End)
{
	for (uintptr_t Line = reinterpret_cast<uintptr_t>(Begin) & ~(CacheLine - 1);
		 Line < reinterpret_cast<uintptr_t>(End); Line += CacheLine)
	{
		__builtin_prefetch(reinterpret_cast<const void*>(Line));
	}
}

template <class T>
void PrefetchContents(const std::vector<T>& Values)
{
	PrefetchRange(Values.data(), Values.data() + Values.size());
}

// A string's characters or an array's elements, end to end.
std::span<const uint8> ContentsOf(const FPropertyType& Type, const void* Value, uint32 ElementSize)
{
	if (Type.Kind == EPropertyKind::String)
	{
		const std::string& Text = static_cast<const FString*>(Value)->ToStdString();
		return {reinterpret_cast<const uint8*>(Text.data()), Text.size()};
	}
	const int32 Num = Type.ArrayNum(Value);
	if (Num <= 0)
	{
		return {};
	}
	return {
		static_cast<const uint8*>(Type.ArrayAt(const_cast<void*>(Value), 0)), static_cast<size_t>(Num) * ElementSize};
}
}

FChangeCheckPlan::FChangeCheckPlan(const FReplicationLayout& InLayout, const AActor& Sample) : Layout(&InLayout)
{
	const auto* SampleBytes = reinterpret_cast<const uint8*>(&Sample);
	for (uint32 Index = 0; Index < InLayout.size(); ++Index)
	{
		const FProperty* Property = InLayout[Index];
		FValueCheck& Check = Checks.emplace_back(CheckFor(*Property->GetType()));
		Check.ValueOffset =
			static_cast<uint32>(static_cast<const uint8*>(Property->GetValuePtr(&Sample)) - SampleBytes);
		if (Check.ElementSize != 0)
		{
			Check.ContentsSlot = ContentsSlots++;
			ByContents.push_back(Index);
		}
		else if (Check.CopySize == 0)
		{
			Serialised.push_back(Index);
		}
		if (Check.bReferences)
		{
			WithReferences.push_back(Index);
		}
	}
	PlanRuns();
	PlanSpans();
}

void FChangeCheckPlan::PlanRuns()
{
	std::vector<uint32> InMemory;
	for (uint32 Index = 0; Index < Checks.size(); ++Index)
	{
		if (Checks[Index].CopySize != 0)
		{
			InMemory.push_back(Index);
		}
	}
	std::sort(InMemory.begin(), InMemory.end(),
		[&](uint32 A, uint32 B) { return Checks[A].ValueOffset < Checks[B].ValueOffset; });
	for (const uint32 Index : InMemory)
	{
		const FValueCheck& Check = Checks[Index];
		const bool bJoins =
			!Runs.empty() && Check.ValueOffset <= Runs.back().ValueOffset + Runs.back().Size + MaxRunGap;
		if (!bJoins)
		{
			Runs.push_back(FRun{Check.ValueOffset, 0, 0, static_cast<uint32>(RunMembers.size()), 0});
		}
		FRun& Run = Runs.back();
		Run.Size = std::max(Run.Size, Check.ValueOffset + Check.CopySize - Run.ValueOffset);
		++Run.NumMembers;
		RunMembers.push_back(Index);
	}
	for (FRun& Run : Runs)
	{
		Run.CopyOffset = CopyBytes;
		CopyBytes += Run.Size;
		for (uint32 Member = 0; Member < Run.NumMembers; ++Member)
		{
			FValueCheck& Check = Checks[RunMembers[Run.FirstMember + Member]];
			Check.CopyOffset = Run.CopyOffset + (Check.ValueOffset - Run.ValueOffset);
		}
	}
}

void FChangeCheckPlan::PlanSpans()
{
	for (const FValueCheck& Check : Checks)
	{
		// What a value needs beyond its first bytes (a string's characters, an array's elements) lies elsewhere.
		ValueSpans.emplace_back(Check.ValueOffset, Check.ValueOffset + std::max<uint32>(Check.CopySize, 1));
	}
	// Joined where less than a line lies between, so that each line is asked for once.
	std::sort(ValueSpans.begin(), ValueSpans.end());
	std::vector<std::pair<uint32, uint32>> Joined;
	for (const auto& Span : ValueSpans)
	{
		if (!Joined.empty() && Span.first <= Joined.back().second + CacheLine)
		{
			Joined.back().second = std::max(Joined.back().second, Span.second);
			continue;
		}
		Joined.push_back(Span);
	}
	ValueSpans.swap(Joined);
}

void FSharedActorValues::Prefetch(const AActor& Actor) const
{
	const auto* Base = reinterpret_cast<const uint8*>(&Actor);
	for (const auto& [Begin, End] : Plan->ValueSpans)
	{
		PrefetchRange(Base + Begin, Base + End);
	}
	// The bytes of the others are read only when one of them changed.
	PrefetchContents(Copies);
}

FPropertyBits FSharedActorValues::Update(
	const AActor& Actor, const IObjectReferenceMap& Map, uint64 ReferenceEpoch, FScratch& Scratch)
{
	// Taken before serialising: an id handed out meanwhile has this actor's references checked whole next time.
	const bool bReferencesHold = ReferenceEpoch == Epoch;
	Epoch = ReferenceEpoch;
	if (Ends.size() != Plan->Layout->size())
	{
		return Rebuild(Actor, Map, Scratch);
	}
	// A value whose size changed returns at once: the rebuild finds whatever the checks after it would have.
	FPropertyBits Changed = 0;
	const auto* ActorBytes = reinterpret_cast<const uint8*>(&Actor);
	for (const FChangeCheckPlan::FRun& Run : Plan->Runs)
	{
		const uint8* Copy = Copies.data() + Run.CopyOffset;
		if (SameStretch(ActorBytes + Run.ValueOffset, Copy, Run.Size))
		{
			continue;
		}
		if (!CheckRun(Run, Actor, Map, Scratch, Changed))
		{
			return Changed | Rebuild(Actor, Map, Scratch);
		}
		std::memcpy(Copies.data() + Run.CopyOffset, ActorBytes + Run.ValueOffset, Run.Size);
	}
	for (const uint32 Index : Plan->ByContents)
	{
		const void* Value = Plan->ValueIn(Actor, Index);
		if (!MatchesContents(Index, Value) && !Reserialise(Index, Value, Map, Scratch, Changed))
		{
			return Changed | Rebuild(Actor, Map, Scratch);
		}
	}
	for (const uint32 Index : Plan->Serialised)
	{
		if (!Reserialise(Index, Plan->ValueIn(Actor, Index), Map, Scratch, Changed))
		{
			return Changed | Rebuild(Actor, Map, Scratch);
		}
	}
	if (!bReferencesHold)
	{
		for (const uint32 Index : Plan->WithReferences)
		{
			if (!Reserialise(Index, Plan->ValueIn(Actor, Index), Map, Scratch, Changed))
			{
				return Changed | Rebuild(Actor, Map, Scratch);
			}
		}
	}
	return Changed;
}

bool FSharedActorValues::CheckRun(const FChangeCheckPlan::FRun& Run, const AActor& Actor,
	const IObjectReferenceMap& Map, FScratch& Scratch, FPropertyBits& Changed)
{
	for (uint32 Member = 0; Member < Run.NumMembers; ++Member)
	{
		const uint32 Index = Plan->RunMembers[Run.FirstMember + Member];
		const FChangeCheckPlan::FValueCheck& Check = Plan->Checks[Index];
		const void* Value = Plan->ValueIn(Actor, Index);
		if (SameBits(Value, Copies.data() + Check.CopyOffset, Check.CopySize))
		{
			continue;
		}
		if (Check.bRaw)
		{
			// Its copy is brought up to date with its stretch's.
			Changed |= PropertyBit(Index);
		}
		else if (!Reserialise(Index, Value, Map, Scratch, Changed))
		{
			return false;
		}
	}
	return true;
}

bool FSharedActorValues::Reserialise(
	uint32 Index, const void* Value, const IObjectReferenceMap& Map, FScratch& Scratch, FPropertyBits& Changed)
{
	Scratch.Values.Reset();
	(*Plan->Layout)[Index]->GetType()->NetSerialize(Scratch.Values, Value, Map);
	const std::span<const uint8> Now = Scratch.Values.GetData();
	const std::span<uint8> Previous = ValueAt(Index);
	if (Now.size() != Previous.size())
	{
		return false;
	}
	if (!SameBytes(Now, Previous))
	{
		std::copy(Now.begin(), Now.end(), Previous.begin());
		Changed |= PropertyBit(Index);
	}
	return true;
}

bool FSharedActorValues::MatchesContents(uint32 Index, const void* Value)
{
	const FChangeCheckPlan::FValueCheck& Check = Plan->Checks[Index];
	const std::span<const uint8> Now = ContentsOf(*(*Plan->Layout)[Index]->GetType(), Value, Check.ElementSize);
	std::vector<uint8>& Kept = Contents[Check.ContentsSlot];
	if (SameBytes(Now, Kept))
	{
		return true;
	}
	Kept.assign(Now.begin(), Now.end());
	return false;
}

FPropertyBits FSharedActorValues::Rebuild(const AActor& Actor, const IObjectReferenceMap& Map, FScratch& Scratch)
{
	Scratch.Values.Reset();
	Scratch.Ends.clear();
	for (uint32 Index = 0; Index < Plan->Layout->size(); ++Index)
	{
		if (!Plan->Checks[Index].bRaw)
		{
			(*Plan->Layout)[Index]->GetType()->NetSerialize(Scratch.Values, Plan->ValueIn(Actor, Index), Map);
		}
		Scratch.Ends.push_back(static_cast<uint32>(Scratch.Values.Num()));
	}
	// The first time every value is new; later the copies are still those of the previous update.
	const bool bFirst = Ends.size() != Scratch.Ends.size();
	FPropertyBits Changed = 0;
	for (uint32 Index = 0; Index < Scratch.Ends.size(); ++Index)
	{
		const FChangeCheckPlan::FValueCheck& Check = Plan->Checks[Index];
		const std::span<const uint8> Now =
			ValueEndToEnd(std::span<const uint8>(Scratch.Values.GetData()), Scratch.Ends, Index);
		const bool bSame = !bFirst &&
			(Check.bRaw ? SameBits(Plan->ValueIn(Actor, Index), Copies.data() + Check.CopyOffset, Check.CopySize)
						: SameBytes(Now, ValueAt(Index)));
		if (!bSame)
		{
			Changed |= PropertyBit(Index);
		}
	}
	Scratch.Values.SwapData(Bytes);
	Ends.swap(Scratch.Ends);
	CopyBits(Actor);
	return Changed;
}

void FSharedActorValues::CopyBits(const AActor& Actor)
{
	Copies.resize(Plan->CopyBytes);
	Contents.resize(Plan->ContentsSlots);
	const auto* ActorBytes = reinterpret_cast<const uint8*>(&Actor);
	for (const FChangeCheckPlan::FRun& Run : Plan->Runs)
	{
		std::memcpy(Copies.data() + Run.CopyOffset, ActorBytes + Run.ValueOffset, Run.Size);
	}
	for (const uint32 Index : Plan->ByContents)
	{
		MatchesContents(Index, Plan->ValueIn(Actor, Index));
	}
}

std::span<const uint8> FSharedActorValues::ValueBytes(uint32 Index) const
{
	const FChangeCheckPlan::FValueCheck& Check = Plan->Checks[Index];
	if (Check.bRaw)
	{
		return {Copies.data() + Check.CopyOffset, Check.CopySize};
	}
	return ValueEndToEnd(std::span<const uint8>(Bytes), Ends, Index);
}

std::span<uint8> FSharedActorValues::ValueAt(uint32 Index)
{
	return ValueEndToEnd(std::span<uint8>(Bytes), Ends, Index);
}
