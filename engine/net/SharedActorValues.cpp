#include "engine/net/SharedActorValues.h"

#include "engine/core/Name.h"
#include "engine/core/String.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Rotator.h"
#include "engine/math/Vector.h"
#include "engine/object/Property.h"

#include <algorithm>
#include <cstring>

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
	default: Check.CopySize = ComparedInMemory(Type); break;
	}
	return Check;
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
	for (const FProperty* Property : InLayout)
	{
		FValueCheck& Check = Checks.emplace_back(CheckFor(*Property->GetType()));
		Check.ValueOffset =
			static_cast<uint32>(static_cast<const uint8*>(Property->GetValuePtr(&Sample)) - SampleBytes);
		Check.CopyOffset = CopyBytes;
		CopyBytes += Check.CopySize;
		if (Check.ElementSize != 0)
		{
			Check.ContentsSlot = ContentsSlots++;
		}
	}
}

FPropertyBits FSharedActorValues::Update(
	const AActor& Actor, const IObjectReferenceMap& Map, uint64 ReferenceEpoch, FScratch& Scratch)
{
	// Taken before serialising: an id handed out meanwhile has this actor's references checked whole next time.
	const bool bReferencesHold = ReferenceEpoch == Epoch;
	Epoch = ReferenceEpoch;
	const FReplicationLayout& Layout = *Plan->Layout;
	if (Ends.size() != Layout.size())
	{
		return Rebuild(Actor, Map, Scratch);
	}
	FPropertyBits Changed = 0;
	for (uint32 Index = 0; Index < Layout.size(); ++Index)
	{
		const FProperty& Property = *Layout[Index];
		const void* Value = Plan->ValueIn(Actor, Index);
		if (MatchesCopy(Index, Value) && (bReferencesHold || !Plan->Checks[Index].bReferences))
		{
			continue;
		}
		Scratch.Values.Reset();
		Property.GetType()->NetSerialize(Scratch.Values, Value, Map);
		const std::span<const uint8> Now = Scratch.Values.GetData();
		const std::span<uint8> Previous = ValueAt(Index);
		if (Now.size() != Previous.size())
		{
			// The values after it move: they are laid out again, and what changed before it stays changed.
			return Changed | Rebuild(Actor, Map, Scratch);
		}
		if (!SameBytes(Now, Previous))
		{
			std::copy(Now.begin(), Now.end(), Previous.begin());
			Changed |= PropertyBit(Index);
		}
	}
	return Changed;
}

bool FSharedActorValues::MatchesCopy(uint32 Index, const void* Value)
{
	const FChangeCheckPlan::FValueCheck& Check = Plan->Checks[Index];
	if (Check.CopySize != 0)
	{
		uint8* Copy = Copies.data() + Check.CopyOffset;
		if (SameBits(Value, Copy, Check.CopySize))
		{
			return true;
		}
		std::memcpy(Copy, Value, Check.CopySize);
		return false;
	}
	if (Check.ElementSize != 0)
	{
		const std::span<const uint8> Now = ContentsOf(*(*Plan->Layout)[Index]->GetType(), Value, Check.ElementSize);
		std::vector<uint8>& Kept = Contents[Check.ContentsSlot];
		if (SameBytes(Now, Kept))
		{
			return true;
		}
		Kept.assign(Now.begin(), Now.end());
	}
	return false;
}

FPropertyBits FSharedActorValues::Rebuild(const AActor& Actor, const IObjectReferenceMap& Map, FScratch& Scratch)
{
	Scratch.Values.Reset();
	Scratch.Ends.clear();
	for (uint32 Index = 0; Index < Plan->Layout->size(); ++Index)
	{
		(*Plan->Layout)[Index]->GetType()->NetSerialize(Scratch.Values, Plan->ValueIn(Actor, Index), Map);
		Scratch.Ends.push_back(static_cast<uint32>(Scratch.Values.Num()));
	}
	FPropertyBits Changed = 0;
	for (uint32 Index = 0; Index < Scratch.Ends.size(); ++Index)
	{
		const uint32 Begin = Index == 0 ? 0 : Scratch.Ends[Index - 1];
		const std::span<const uint8> Now =
			std::span<const uint8>(Scratch.Values.GetData()).subspan(Begin, Scratch.Ends[Index] - Begin);
		if (Index >= Ends.size() || !SameBytes(Now, ValueAt(Index)))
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
	for (uint32 Index = 0; Index < Plan->Layout->size(); ++Index)
	{
		MatchesCopy(Index, Plan->ValueIn(Actor, Index));
	}
}

std::span<uint8> FSharedActorValues::ValueAt(uint32 Index)
{
	const uint32 Begin = Index == 0 ? 0 : Ends[Index - 1];
	return std::span<uint8>(Bytes).subspan(Begin, Ends[Index] - Begin);
}
