/*
 * Holds the table of objects that the converted structs depend on and registers those structs
 * while the program loads. The initializer of bRegisteredAtLoad runs RegisterAtLoad, which builds
 * the table and hands each struct's package, accessor and operations to the registry. Later the
 * structs' GetDependencies name table entries by index through MakeTypeDependency, and
 * GetObjectRef turns an index into the entry. The order of the entries is therefore part of the
 * contract with those structs.
 */
#include "content_types/NativizedAssets.h"

#include "content_types/PhaseStateStruct.h"
#include "content_types/SData_Units.h"
#include "content_types/StateName.h"
#include "engine/object/ConvertedStructBuilder.h"

#include <array>

namespace
{
using FObjectRefTable = std::array<FBlueprintDependencyObjectRef, NativizedAssets::NumObjectRefs>;

// A package name is a folder, "/" and a short name; no entry has an outer.
FBlueprintDependencyObjectRef MakeRef(
	const char* Folder, const char* PackageShortName, const char* Object, const char* ClassPackage, const char* Class)
{
	return FBlueprintDependencyObjectRef{
		FName(FString(Folder) + "/" + PackageShortName), FName(Object), FName(ClassPackage), FName(Class), NAME_None};
}

// Filled once and read-only afterwards. Entry 7 serves the module's converted engine content.
const FObjectRefTable& ObjectRefTable()
{
	// A local static is built on the first call, so the table is ready even when another file's
	// load-time code asks for it first.
	static const FObjectRefTable Table = [] {
		const char* const Script = "/Script";
		const char* const Timer = "/Game/Widgets/Assets/Timer";
		return FObjectRefTable{
			MakeRef(Script, "Engine", "Texture2D", "/Script/CoreUObject", "Class"),
			MakeRef(
				"/Game/Art/LoadingScreen", "LadebildschirmImage", "LadebildschirmImage", "/Script/Engine", "Texture2D"),
			MakeRef(Timer, "T_Circle_6_1", "T_Circle_6_1", "/Script/Engine", "Texture2D"),
			MakeRef(Timer, "T_Circle_6_2", "T_Circle_6_2", "/Script/Engine", "Texture2D"),
			MakeRef(Timer, "T_Circle_6_3", "T_Circle_6_3", "/Script/Engine", "Texture2D"),
			MakeRef(Timer, "T_Circle_6_4", "T_Circle_6_4", "/Script/Engine", "Texture2D"),
			MakeRef(Timer, "T_Circle_6_5", "T_Circle_6_5", "/Script/Engine", "Texture2D"),
			MakeRef(Script, "Niagara", "NiagaraID", "/Script/CoreUObject", "ScriptStruct"),
		};
	}();
	return Table;
}

struct FConvertedType
{
	const char* PackageName;
	const char* TypeName;
	FStructAccessor Accessor;
	FGetDependencies GetDependencies;
	FConvertedStructOps Ops;
};

// Collects what the registry needs from the static members of S, so a new struct must offer the
// same four. The flag has to agree with the one the struct's own StaticStruct passes, as it does
// for all three here.
template <class S>
FConvertedType Describe(bool bMemberwiseHash)
{
	return FConvertedType{
		S::PackageName, S::TypeName, &S::StaticStruct, &S::GetDependencies, MakeConvertedStructOps<S>(bMemberwiseHash)};
}

// Converted content registers before any machine starts; the registries are only read after that.
bool RegisterAtLoad()
{
	ObjectRefTable();
	const FConvertedType Types[] = {
		Describe<FPhaseStateStruct>(true), Describe<FSData_Units>(false), Describe<FStateName>(false)};
	FConvertedContentRegistry& Registry = FConvertedContentRegistry::Get();
	for (const FConvertedType& Type : Types)
	{
		// The packages of all types are registered before the first type is added to one.
		Registry.RegisterConvertedPackage(Type.PackageName, Type.GetDependencies);
	}
	for (const FConvertedType& Type : Types)
	{
		Registry.AddConvertedPackageType(FName(Type.PackageName), FName(Type.TypeName));
		Registry.DeferDynamicType(FString(Type.PackageName) + "." + Type.TypeName, Type.Accessor);
		Registry.DeferStructOps(FName(Type.TypeName), Type.Ops);
	}
	return true;
}

const bool bRegisteredAtLoad = RegisterAtLoad();
}

namespace NativizedAssets
{
FBlueprintDependencyObjectRef GetObjectRef(int16 Index)
{
	// The test comes before the cast, because -1 as size_t would be a huge index.
	return Index >= 0 && Index < NumObjectRefs ? ObjectRefTable()[static_cast<size_t>(Index)]
											   : FBlueprintDependencyObjectRef{};
}

FBlueprintDependencyData MakeTypeDependency(int16 Index)
{
	FBlueprintDependencyData Data;
	Data.ObjectRefIndex = Index;
	Data.ClassDependency.bCreateBeforeSerializationDependency = true;
	return Data;
}

FText TextFromLiteral(const char* Literal)
{
	// A literal that cannot be read yields no value, which becomes an empty text here instead of
	// an error.
	return FText::FromTextLiteral(Literal).value_or(FText());
}
}
