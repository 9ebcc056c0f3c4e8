#pragma once

#include "engine/core/SharedPointer.h"
#include "engine/core/String.h"
#include "engine/files/Json.h"

class UScriptStruct;

// Fills reflected records from JSON by field name. A field takes the member of its own name (exact case; of a member
// named twice in one object, the last one counts); members that no field names are ignored; a missing or null member leaves the field as it was. A member of the wrong JSON
// type, a number that does not fit its field (a float beyond the float range, a fraction for an integer) or a root
// that is not an object fails the whole conversion. The conversion is all or nothing: on failure the output is
// exactly as it was, and the log says which field failed and why.
// Only fields with any of CheckFlags (when non-zero) and none of SkipFlags are filled.
class FJsonObjectConverter
{
public:
	template <class OutStructType>
	static bool JsonObjectStringToUStruct(
		const FString& JsonString, OutStructType* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0)
	{
		return JsonObjectStringToUStruct(JsonString, OutStructType::StaticStruct(), OutStruct, CheckFlags, SkipFlags);
	}
	static bool JsonObjectStringToUStruct(const FString& JsonString, const UScriptStruct* Struct, void* OutStruct,
		int64 CheckFlags = 0, int64 SkipFlags = 0);

	template <class OutStructType>
	static bool JsonObjectToUStruct(
		const TSharedRef<FJsonObject>& JsonObject, OutStructType* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0)
	{
		return JsonObjectToUStruct(JsonObject, OutStructType::StaticStruct(), OutStruct, CheckFlags, SkipFlags);
	}
	static bool JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, const UScriptStruct* Struct,
		void* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0);
	static bool JsonObjectToUStruct(const FJsonObject& JsonObject, const UScriptStruct* Struct, void* OutStruct,
		int64 CheckFlags = 0, int64 SkipFlags = 0);
};
