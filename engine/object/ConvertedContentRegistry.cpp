/*
 * Keeps four append-only lists behind one mutex: packages with their dependency callbacks, package
 * and type pairs, type accessors, and struct operations. Registration does not check for
 * duplicates, and the lookups scan from the front, so the first entry registered under a name
 * wins. The list getters return copies made under the lock, while FindStructOps hands out a
 * pointer into the registry.
 */
#include "engine/object/ConvertedContentRegistry.h"

FConvertedContentRegistry& FConvertedContentRegistry::Get()
{
	// Built on the first call, so registrations made during static initialization work in any
	// order.
	static FConvertedContentRegistry Registry;
	return Registry;
}

void FConvertedContentRegistry::RegisterConvertedPackage(const FString& PackageName, FGetDependencies GetDependencies)
{
	std::lock_guard Guard(Lock);
	Packages.push_back(FPackageEntry{PackageName, GetDependencies});
}

void FConvertedContentRegistry::AddConvertedPackageType(FName PackageName, FName TypeName)
{
	std::lock_guard Guard(Lock);
	PackageTypes.push_back(FConvertedPackageType{PackageName, TypeName});
}

void FConvertedContentRegistry::DeferDynamicType(
	const FString& ObjectPath, FStructAccessor Accessor, FConvertedTypeFlags Flags)
{
	std::lock_guard Guard(Lock);
	DynamicTypes.push_back(FDynamicTypeEntry{ObjectPath, Accessor, Flags});
}

void FConvertedContentRegistry::DeferStructOps(FName TypeName, const FConvertedStructOps& Ops)
{
	std::lock_guard Guard(Lock);
	StructOps.push_back(std::make_unique<FOpsEntry>(FOpsEntry{TypeName, Ops}));
}

bool FConvertedContentRegistry::GetDependencies(const FString& PackageName, TArray<FBlueprintDependencyData>& Out) const
{
	// Copied out so that the callback runs with the mutex free; std::mutex is not recursive, and a
	// callback that used this registry would block.
	FGetDependencies GetDependencies = nullptr;
	{
		std::lock_guard Guard(Lock);
		for (const FPackageEntry& Entry : Packages)
		{
			if (Entry.PackageName == PackageName)
			{
				GetDependencies = Entry.GetDependencies;
				break;
			}
		}
	}
	Out = TArray<FBlueprintDependencyData>();
	// A package registered with a null callback ends here too, just like an unknown one.
	if (!GetDependencies)
	{
		return false;
	}
	GetDependencies(Out);
	return true;
}

std::vector<FString> FConvertedContentRegistry::GetConvertedPackages() const
{
	std::lock_guard Guard(Lock);
	std::vector<FString> Out;
	for (const FPackageEntry& Entry : Packages)
	{
		Out.push_back(Entry.PackageName);
	}
	return Out;
}

std::vector<FConvertedPackageType> FConvertedContentRegistry::GetConvertedPackageTypes() const
{
	std::lock_guard Guard(Lock);
	return PackageTypes;
}

std::vector<FDynamicTypeEntry> FConvertedContentRegistry::GetDynamicTypes() const
{
	std::lock_guard Guard(Lock);
	return DynamicTypes;
}

UScriptStruct* FConvertedContentRegistry::FindDynamicType(const FString& ObjectPath) const
{
	FStructAccessor Accessor = nullptr;
	{
		std::lock_guard Guard(Lock);
		for (const FDynamicTypeEntry& Entry : DynamicTypes)
		{
			if (Entry.ObjectPath == ObjectPath)
			{
				Accessor = Entry.Accessor;
				break;
			}
		}
	}
	// The accessor may build the type, which registers it elsewhere; it runs outside this lock.
	return Accessor ? Accessor() : nullptr;
}

const FConvertedStructOps* FConvertedContentRegistry::FindStructOps(FName TypeName) const
{
	std::lock_guard Guard(Lock);
	for (const auto& Entry : StructOps)
	{
		if (Entry->TypeName == TypeName)
		{
			// Used after the lock is released, which works because no method here removes or
			// rewrites an entry.
			return &Entry->Ops;
		}
	}
	return nullptr;
}
