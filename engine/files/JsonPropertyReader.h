#pragma once

#include "engine/core/String.h"
#include "engine/object/Struct.h"

#include <nlohmann/json.hpp>

// Where a value sits in the document, spelled out only when a read fails: a record of thousands of elements would
// otherwise build a path text for every member it reads.
struct FJsonPath
{
	const FJsonPath* Parent = nullptr;
	const FString* Member = nullptr;
	const char* MemberText = nullptr;
	size_t Index = 0;

	FJsonPath ChildMember(const FString& Name) const { return FJsonPath{this, &Name, nullptr, 0}; }
	FJsonPath ChildMember(const char* Name) const { return FJsonPath{this, nullptr, Name, 0}; }
	FJsonPath ChildElement(size_t ElementIndex) const { return FJsonPath{this, nullptr, nullptr, ElementIndex}; }
	FString ToString() const;
};

// Fills reflected values from parsed JSON, stopping at the first member that does not fit its field. Records are
// filled by field name; members no field names are ignored, and missing or null members leave fields as they are.
class FJsonPropertyReader
{
public:
	// Only fields with any of CheckFlags (when non-zero) and none of SkipFlags are filled, at every level.
	FJsonPropertyReader(int64 InCheckFlags, int64 InSkipFlags) : CheckFlags(InCheckFlags), SkipFlags(InSkipFlags) {}

	bool ReadRecord(const nlohmann::json& Object, const UScriptStruct& Struct, void* Record, const FJsonPath& Path);
	bool ReadValue(const nlohmann::json& Value, const FPropertyType& Type, void* Destination, const FJsonPath& Path);
	// Which field failed and why.
	const FString& GetError() const { return Error; }
	// Whether the flags let the field be filled at all.
	bool ShouldRead(const FProperty& Property) const;

private:
	bool ReadScalar(const nlohmann::json& Value, const FPropertyType& Type, void* Destination, const FJsonPath& Path);
	template <class T>
	bool ReadIntegerAs(const nlohmann::json& Value, void* Destination, const FJsonPath& Path);
	bool ReadEnum(const nlohmann::json& Value, UEnum& Enum, void* Destination, const FJsonPath& Path);
	bool ReadArray(const nlohmann::json& Value, const FPropertyType& Type, void* Destination, const FJsonPath& Path);
	bool ReadFloatComponents(const nlohmann::json& Value,
		std::initializer_list<std::pair<const char*, float*>> Components, const FJsonPath& Path);
	bool Fail(const FJsonPath& Path, const FString& Reason);

	int64 CheckFlags;
	int64 SkipFlags;
	FString Error;
};
