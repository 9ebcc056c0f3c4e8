/*
 * Computes one 32-bit hash for a reflected record by walking its properties, so a record type
 * needs no hash function of its own. HashRecordMembers and HashValue call each other for nested
 * records, and CanHashRecordMembers and CanHashType recurse along the same path. The two switches
 * must list the same kinds, since a kind accepted by the one and absent from the other would hash
 * to a constant. Nothing is stored between calls.
 */
#include "engine/object/MemberwiseHash.h"

#include "engine/object/Struct.h"

#include <cstring>

namespace
{
uint32 HashBits32(uint32 Bits)
{
	// Spreads neighbouring integers and pointers apart before they are combined.
	Bits ^= Bits >> 16;
	Bits *= 0x7feb352du;
	Bits ^= Bits >> 15;
	Bits *= 0x846ca68bu;
	return Bits ^ (Bits >> 16);
}

uint32 HashBits64(uint64 Bits)
{
	// Both halves take part, so 64-bit values that differ only above bit 31 still get different
	// inputs to the mix.
	return HashCombine(HashBits32(static_cast<uint32>(Bits)), HashBits32(static_cast<uint32>(Bits >> 32)));
}

uint32 HashFloat(float Value)
{
	// 0.0 and -0.0 are equal, so they must hash alike.
	const float Normalized = Value == 0.0f ? 0.0f : Value;
	uint32 Bits = 0;
	std::memcpy(&Bits, &Normalized, sizeof(Bits));
	return HashBits32(Bits);
}

template <class V>
const V& As(const void* Value)
{
	return *static_cast<const V*>(Value);
}

bool CanHashType(const FPropertyType* Type)
{
	switch (Type->Kind)
	{
	case EPropertyKind::Bool:
	case EPropertyKind::Byte:
	case EPropertyKind::Int32:
	case EPropertyKind::UInt32:
	case EPropertyKind::Float:
	case EPropertyKind::Enum:
	case EPropertyKind::Name:
	case EPropertyKind::String:
	case EPropertyKind::Vector:
	case EPropertyKind::Rotator:
	case EPropertyKind::Object: return true;
	// A record qualifies only if its whole nested tree does: one text or array deep inside makes
	// the outer record unhashable too.
	case EPropertyKind::Struct: return Type->Struct && CanHashRecordMembers(Type->Struct());
	default: return false;
	}
}

uint32 HashValue(const FPropertyType* Type, const void* Value)
{
	switch (Type->Kind)
	{
	case EPropertyKind::Bool: return HashBits32(As<bool>(Value) ? 1u : 0u);
	case EPropertyKind::Byte:
	case EPropertyKind::Enum: return HashBits32(As<uint8>(Value));
	case EPropertyKind::Int32: return HashBits32(static_cast<uint32>(As<int32>(Value)));
	case EPropertyKind::UInt32: return HashBits32(As<uint32>(Value));
	case EPropertyKind::Float: return HashFloat(As<float>(Value));
	case EPropertyKind::Name: return HashBits32(As<FName>(Value).GetIndex());
	case EPropertyKind::String: return HashBits64(std::hash<FString>()(As<FString>(Value)));
	case EPropertyKind::Vector:
		return HashCombine(HashCombine(HashFloat(As<FVector>(Value).X), HashFloat(As<FVector>(Value).Y)),
			HashFloat(As<FVector>(Value).Z));
	case EPropertyKind::Rotator:
		return HashCombine(HashCombine(HashFloat(As<FRotator>(Value).Pitch), HashFloat(As<FRotator>(Value).Yaw)),
			HashFloat(As<FRotator>(Value).Roll));
	case EPropertyKind::Object: return HashBits64(reinterpret_cast<uintptr_t>(Type->GetObject(Value)));
	case EPropertyKind::Struct: return HashRecordMembers(Type->Struct(), Value);
	// Kinds that CanHashType refuses land here and add the same 0 whatever they hold, so ask
	// CanHashRecordMembers before relying on the result.
	default: return 0;
	}
}
}

uint32 HashCombine(uint32 A, uint32 B)
{
	// The shifts of A make the order matter: (0, 1) gives 0x9e3779ba while (1, 0) gives
	// 0x9e3779f8, so swapping two members' values normally changes a record's hash.
	return A ^ (B + 0x9e3779b9u + (A << 6) + (A >> 2));
}

uint32 HashRecordMembers(const UScriptStruct* Struct, const void* Value)
{
	// A record without properties keeps this seed and hashes to 0.
	uint32 Hash = 0;
	for (const FProperty* Property : Struct->GetAllProperties())
	{
		Hash = HashCombine(Hash, HashValue(Property->GetType(), Property->GetValuePtr(Value)));
	}
	return Hash;
}

bool CanHashRecordMembers(const UScriptStruct* Struct)
{
	for (const FProperty* Property : Struct->GetAllProperties())
	{
		if (!CanHashType(Property->GetType()))
		{
			return false;
		}
	}
	return true;
}
