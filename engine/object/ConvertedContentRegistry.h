#pragma once

#include "engine/core/Array.h"
#include "engine/core/Name.h"

#include <memory>
#include <mutex>
#include <vector>

class UScriptStruct;

// When an object that converted content uses must be ready, relative to the loading steps of what uses it.
struct FBlueprintDependencyType
{
	bool bSerializationBeforeSerializationDependency = false;
	bool bCreateBeforeSerializationDependency = false;
	bool bSerializationBeforeCreateDependency = false;
	bool bCreateBeforeCreateDependency = false;

	friend bool operator==(const FBlueprintDependencyType&, const FBlueprintDependencyType&) = default;
};

// Names one object that converted content uses. Every name is None in the empty reference.
struct FBlueprintDependencyObjectRef
{
	FName PackageName;
	FName ObjectName;
	FName ClassPackageName;
	FName ClassName;
	FName OuterName;

	bool IsEmpty() const
	{
		return PackageName.IsNone() && ObjectName.IsNone() && ClassPackageName.IsNone() && ClassName.IsNone() &&
			OuterName.IsNone();
	}
};

// One dependency of a converted type: an index into its module's object table, with the flags for the type and
// for the type's default object.
struct FBlueprintDependencyData
{
	int16 ObjectRefIndex = -1;
	FBlueprintDependencyType ClassDependency;
	FBlueprintDependencyType CDODependency;
};

using FGetDependencies = void (*)(TArray<FBlueprintDependencyData>& OutDependencies);
using FStructAccessor = UScriptStruct* (*)();

// What the engine may do with values of a converted record type, without knowing the C++ type.
struct FConvertedStructOps
{
	size_t Size = 0;
	void (*Construct)(void* Dest) = nullptr;
	// Null when values need no destruction.
	void (*Destruct)(void* Dest) = nullptr;
	void (*CopyRun)(void* Dest, const void* Source, int32 Count) = nullptr;
	// Null when the type has no hash.
	uint32 (*Hash)(const void* Value) = nullptr;

	bool HasHash() const { return Hash != nullptr; }
	bool HasDestructor() const { return Destruct != nullptr; }
};

// Flags of a converted type's type object.
struct FConvertedTypeFlags
{
	bool bNative = true;
	bool bPublic = true;
	bool bTransient = true;
};

// A type registered under its object path, built on first request.
struct FDynamicTypeEntry
{
	FString ObjectPath;
	FStructAccessor Accessor = nullptr;
	FConvertedTypeFlags Flags;
};

struct FConvertedPackageType
{
	FName PackageName;
	FName TypeName;
};

// Converted content: packages made native with what they depend on, and the types they hold.
// The one registry of the process is filled by modules at load and only read afterwards, so it holds no state that
// differs between machines. Every list keeps registration order.
class FConvertedContentRegistry
{
public:
	static FConvertedContentRegistry& Get();

	void RegisterConvertedPackage(const FString& PackageName, FGetDependencies GetDependencies);
	void AddConvertedPackageType(FName PackageName, FName TypeName);
	void DeferDynamicType(const FString& ObjectPath, FStructAccessor Accessor, FConvertedTypeFlags Flags = {});
	void DeferStructOps(FName TypeName, const FConvertedStructOps& Ops);

	// False, leaving Out empty, for a package nobody registered.
	bool GetDependencies(const FString& PackageName, TArray<FBlueprintDependencyData>& Out) const;
	std::vector<FString> GetConvertedPackages() const;
	std::vector<FConvertedPackageType> GetConvertedPackageTypes() const;
	std::vector<FDynamicTypeEntry> GetDynamicTypes() const;
	// Builds the type on first request; null for a path nobody registered.
	UScriptStruct* FindDynamicType(const FString& ObjectPath) const;
	const FConvertedStructOps* FindStructOps(FName TypeName) const;

private:
	struct FPackageEntry
	{
		FString PackageName;
		FGetDependencies GetDependencies = nullptr;
	};
	struct FOpsEntry
	{
		FName TypeName;
		FConvertedStructOps Ops;
	};

	mutable std::mutex Lock;
	std::vector<FPackageEntry> Packages;
	std::vector<FConvertedPackageType> PackageTypes;
	std::vector<FDynamicTypeEntry> DynamicTypes;
	// Each entry has an allocation of its own, so the pointers handed out stay valid as the list grows.
	std::vector<std::unique_ptr<FOpsEntry>> StructOps;
};
