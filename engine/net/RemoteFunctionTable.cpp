/*
 * Gives the remote functions of a class small numbers by sorting their names, and hashes all those
 * lists into one value that two machines can compare. Find and IdOf share a table per class, built
 * on first use; Fingerprint builds the lists afresh and leaves that cache alone.
 */
#include "engine/net/RemoteFunctionTable.h"

#include "engine/object/Class.h"
#include "engine/object/Function.h"
#include "engine/object/TypeRegistry.h"

#include <algorithm>
#include <string>

namespace
{
// The remote functions an object of the class runs, in id order.
std::vector<UFunction*> RemoteFunctionsOf(const UClass& Class)
{
	std::vector<UFunction*> Functions;
	std::vector<std::string> Names;
	// Most derived first: an override hides what it overrides.
	for (const UClass* C = &Class; C; C = C->GetSuperClass())
	{
		for (const auto& Function : C->GetOwnFunctions())
		{
			// The name is noted before the flag is tested, so an override that is not remote still
			// hides a remote function of a base class.
			std::string Name = Function->GetName().ToStdString();
			if (std::find(Names.begin(), Names.end(), Name) != Names.end())
			{
				continue;
			}
			Names.push_back(std::move(Name));
			if (Function->HasAnyFunctionFlags(FUNC_Net))
			{
				Functions.push_back(Function.get());
			}
		}
	}
	// Names are unique by now, so the order, and with it each id, depends on nothing but the
	// names.
	std::sort(Functions.begin(), Functions.end(),
		[](const UFunction* A, const UFunction* B) { return A->GetName().ToStdString() < B->GetName().ToStdString(); });
	return Functions;
}

void HashInto(uint64& Hash, const std::string& Text)
{
	// FNV-1a, with a separator so that ("ab", "c") and ("a", "bc") differ.
	for (const char C : Text)
	{
		Hash = (Hash ^ static_cast<uint8>(C)) * 0x100000001b3ull;
	}
	Hash = (Hash ^ 0xffu) * 0x100000001b3ull;
}
}

UFunction* FRemoteFunctionTable::Find(const UClass& Class, uint32 Id)
{
	const FClassTable& Table = TableOf(Class);
	return Id < Table.ById.size() ? Table.ById[Id] : nullptr;
}

bool FRemoteFunctionTable::IdOf(const UClass& Class, const UFunction& Function, uint32& OutId)
{
	const FClassTable& Table = TableOf(Class);
	// The pointer lookup finds the functions in the class's own list; the slower search by name
	// below serves pointers to hidden base functions.
	if (const auto Found = Table.Ids.find(&Function); Found != Table.Ids.end())
	{
		OutId = Found->second;
		return true;
	}
	// A base's function that the class overrides runs as the override.
	for (uint32 Id = 0; Id < Table.ById.size(); ++Id)
	{
		if (Table.ById[Id]->GetName() == Function.GetName())
		{
			OutId = Id;
			return true;
		}
	}
	return false;
}

const FRemoteFunctionTable::FClassTable& FRemoteFunctionTable::TableOf(const UClass& Class)
{
	auto [It, bNew] = Tables.try_emplace(&Class);
	if (bNew)
	{
		It->second.ById = RemoteFunctionsOf(Class);
		for (uint32 Id = 0; Id < It->second.ById.size(); ++Id)
		{
			It->second.Ids.emplace(It->second.ById[Id], Id);
		}
	}
	return It->second;
}

uint64 FRemoteFunctionTable::Fingerprint()
{
	const FTypeRegistry& Registry = FTypeRegistry::Get();
	std::vector<std::string> Paths;
	for (const FString& Package : Registry.GetPackages())
	{
		for (const UClass* Class : Registry.GetClassesInPackage(Package))
		{
			Paths.push_back(Class->GetPathName().ToStdString());
		}
	}
	// Registration order may differ between machines, so the paths are sorted before they are
	// hashed.
	std::sort(Paths.begin(), Paths.end());
	uint64 Hash = 0xcbf29ce484222325ull;
	for (const std::string& Path : Paths)
	{
		const std::vector<UFunction*> Functions = RemoteFunctionsOf(*Registry.FindClassByPath(FString(Path)));
		// A class without remote functions adds nothing to the hash and may exist on one side
		// only.
		if (Functions.empty())
		{
			continue;
		}
		HashInto(Hash, Path);
		for (const UFunction* Function : Functions)
		{
			HashInto(Hash, Function->GetName().ToStdString());
		}
	}
	return Hash;
}
