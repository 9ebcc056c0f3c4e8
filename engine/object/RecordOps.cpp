/*
 * Compares, sends, receives and clears references in a record value of a reflected type, by
 * walking its fields base first and handing each one to its property type's function. The two net
 * functions walk the same list and write no field names, so sender and receiver must agree on
 * fields and order.
 */
#include "engine/object/Struct.h"

bool RecordIdentical(UScriptStruct* Struct, const void* A, const void* B)
{
	for (const FProperty* Property : Struct->GetAllProperties())
	{
		if (!Property->GetType()->Identical(Property->GetValuePtr(A), Property->GetValuePtr(B)))
		{
			return false;
		}
	}
	return true;
}

void RecordNetSerialize(UScriptStruct* Struct, FNetWriter& W, const void* Value, const IObjectReferenceMap& Map)
{
	for (const FProperty* Property : Struct->GetAllProperties())
	{
		// A type without this function is skipped and nothing marks the gap.
		if (Property->GetType()->NetSerialize)
		{
			Property->GetType()->NetSerialize(W, Property->GetValuePtr(Value), Map);
		}
	}
}

bool RecordNetDeserialize(UScriptStruct* Struct, FNetReader& R, void* Value, IObjectReferenceMap& Map)
{
	// Stops at the first failing field; fields read before it keep their new values in Value.
	for (const FProperty* Property : Struct->GetAllProperties())
	{
		if (Property->GetType()->NetDeserialize &&
			!Property->GetType()->NetDeserialize(R, Property->GetValuePtr(Value), Map))
		{
			return false;
		}
	}
	return true;
}

void RecordClearReferences(UScriptStruct* Struct, void* Value, const FShouldClearReference& ShouldClear)
{
	for (const FProperty* Property : Struct->GetAllProperties())
	{
		if (Property->GetType()->ClearReferences)
		{
			Property->GetType()->ClearReferences(Property->GetValuePtr(Value), ShouldClear);
		}
	}
}
