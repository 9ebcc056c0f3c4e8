/*
 * Reflects 8-bit enumerations as a list of names indexed by value. DECLARE_ENUM turns the
 * enumerators it declares into a string as well, and IMPLEMENT_ENUM builds a UEnum from that
 * string and registers it. Position alone gives the value, so enumerators must not have
 * initializers.
 */
#pragma once

#include "engine/core/Array.h"
#include "engine/core/Name.h"
#include "engine/object/PropertyType.h"

// A reflected scoped enumeration over 8 bits; its enumerators are registered qualified: "ActionType::Type_Default".
class UEnum
{
public:
	// For ActionType and the list "Type_Default, Type_Next", index 0 holds
	// ActionType::Type_Default and index 1 holds ActionType::Type_Next.
	UEnum(FName InName, FString InPackage, const char* CommaSeparatedEnumerators);

	FName GetFName() const { return Name; }
	const FString& GetPackageName() const { return PackageName; }
	int32 NumEnums() const { return Names.Num(); }
	FName GetNameByIndex(int32 Index) const { return Names.IsValidIndex(Index) ? Names[Index] : NAME_None; }
	FName GetNameByValue(int64 Value) const;
	int64 GetValueByName(FName QualifiedName) const; // INDEX_NONE when unknown
	// With three names, 0 to 2 are valid, while -1 and 3 are not. The test uses the full 64 bits,
	// so GetNameByValue can then narrow the value to int32 without loss.
	bool IsValidEnumValue(int64 Value) const { return Value >= 0 && Value < Names.Num(); }

private:
	FName Name;
	FString PackageName;
	TArray<FName> Names; // enumerator values are their positions
};

void RegisterEnum(UEnum* Enum);

// Declares an 8-bit scoped enumeration and its reflection in one place. Enumerators count up from 0.
#define DECLARE_ENUM(EnumName, ...) \
	enum class EnumName : uint8     \
	{                               \
		__VA_ARGS__                 \
	};                              \
	template <>                     \
	UEnum* StaticEnum<EnumName>();  \
	inline constexpr const char* EnumName##_EnumeratorList = #__VA_ARGS__;

// Use it in one source file per enumeration, since it defines the StaticEnum specialization. The
// local statics build and register the object once, on the first call or at load, whichever comes
// first.
#define IMPLEMENT_ENUM(EnumName, Package)                                                 \
	template <>                                                                           \
	UEnum* StaticEnum<EnumName>()                                                         \
	{                                                                                     \
		static UEnum Enum(FName(#EnumName), FString(Package), EnumName##_EnumeratorList); \
		static const bool bRegistered = (RegisterEnum(&Enum), true);                      \
		(void)bRegistered;                                                                \
		return &Enum;                                                                     \
	}                                                                                     \
	static UEnum* const EnumName##_RegisteredAtLoad = StaticEnum<EnumName>();
