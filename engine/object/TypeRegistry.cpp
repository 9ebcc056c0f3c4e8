/*
 * Stores the program's reflected types, static modules and registration log in plain vectors, and
 * searches them in order of registration. Each access to those vectors takes one shared lock.
 * Classes, structs and delegate signatures are owned here through unique pointers, so the raw
 * pointers handed out stay valid while the vectors grow. Add calls append, and lookups return null
 * when nothing matches.
 */
#include "engine/object/TypeRegistry.h"

#include "engine/object/Class.h"
#include "engine/object/Enum.h"
#include "engine/object/ModuleInterface.h"

#include <algorithm>

FTypeRegistry& FTypeRegistry::Get()
{
	static FTypeRegistry Registry;
	return Registry;
}

FTypeRegistry::FTypeRegistry() = default;
FTypeRegistry::~FTypeRegistry() = default;

// No check for duplicates: with two classes of the same package and name, FindClass returns the
// one added first.
UClass* FTypeRegistry::AddClass(std::unique_ptr<UClass> Class)
{
	std::lock_guard Guard(Lock);
	Classes.push_back(std::move(Class));
	return Classes.back().get();
}

UScriptStruct* FTypeRegistry::AddStruct(std::unique_ptr<UScriptStruct> Struct)
{
	std::lock_guard Guard(Lock);
	Structs.push_back(std::move(Struct));
	return Structs.back().get();
}

// Enums are not owned, so the caller must keep the object alive as long as the registry may be
// read. Adding the same pointer again does nothing, but a different object with the same name is
// still added.
void FTypeRegistry::AddEnum(UEnum* Enum)
{
	std::lock_guard Guard(Lock);
	if (std::find(Enums.begin(), Enums.end(), Enum) == Enums.end())
	{
		Enums.push_back(Enum);
	}
}

// The package is stored beside the signature, and FindDelegateSignature compares that stored text.
UFunction* FTypeRegistry::AddDelegateSignature(const FString& Package, std::unique_ptr<UFunction> Signature)
{
	std::lock_guard Guard(Lock);
	Delegates.push_back(FDelegateEntry{Package, std::move(Signature)});
	return Delegates.back().Signature.get();
}

UClass* FTypeRegistry::FindClass(const FString& Package, const FString& Name) const
{
	std::lock_guard Guard(Lock);
	for (const auto& Class : Classes)
	{
		if (Class->GetPackageName() == Package && Class->GetName() == Name)
		{
			return Class.get();
		}
	}
	return nullptr;
}

// Takes no lock itself, since splitting touches only local strings and FindClass locks for the
// search. A path that does not split gives null.
UClass* FTypeRegistry::FindClassByPath(const FString& PathName) const
{
	FString Package, Name;
	return PathName.Split(".", &Package, &Name) ? FindClass(Package, Name) : nullptr;
}

// Ignores the package, so when several packages hold the same name the class registered first
// wins.
UClass* FTypeRegistry::FindClassByName(const FString& Name) const
{
	std::lock_guard Guard(Lock);
	for (const auto& Class : Classes)
	{
		if (Class->GetName() == Name || Class->GetCppName() == Name)
		{
			return Class.get();
		}
	}
	return nullptr;
}

UScriptStruct* FTypeRegistry::FindStruct(const FString& Package, const FString& Name) const
{
	std::lock_guard Guard(Lock);
	for (const auto& Struct : Structs)
	{
		if (Struct->GetPackageName() == Package && Struct->GetName() == Name)
		{
			return Struct.get();
		}
	}
	return nullptr;
}

UEnum* FTypeRegistry::FindEnum(const FString& Package, const FString& Name) const
{
	std::lock_guard Guard(Lock);
	for (UEnum* Enum : Enums)
	{
		if (Enum->GetPackageName() == Package && Enum->GetFName().ToString() == Name)
		{
			return Enum;
		}
	}
	return nullptr;
}

UFunction* FTypeRegistry::FindDelegateSignature(const FString& Package, const FString& Name) const
{
	std::lock_guard Guard(Lock);
	for (const FDelegateEntry& Entry : Delegates)
	{
		if (Entry.Package == Package && Entry.Signature->GetName() == Name)
		{
			return Entry.Signature.get();
		}
	}
	return nullptr;
}

std::vector<UClass*> FTypeRegistry::GetClassesInPackage(const FString& Package) const
{
	std::lock_guard Guard(Lock);
	std::vector<UClass*> Out;
	for (const auto& Class : Classes)
	{
		if (Class->GetPackageName() == Package)
		{
			Out.push_back(Class.get());
		}
	}
	return Out;
}

// Lists each package once, in order of first appearance: those of classes, then structs, then
// enums. Packages known only from delegate signatures or static modules do not appear.
std::vector<FString> FTypeRegistry::GetPackages() const
{
	std::lock_guard Guard(Lock);
	std::vector<FString> Out;
	const auto AddPackage = [&](const FString& P) {
		if (std::find(Out.begin(), Out.end(), P) == Out.end())
		{
			Out.push_back(P);
		}
	};
	for (const auto& Class : Classes) AddPackage(Class->GetPackageName());
	for (const auto& Struct : Structs) AddPackage(Struct->GetPackageName());
	for (UEnum* Enum : Enums) AddPackage(Enum->GetPackageName());
	return Out;
}

// Returns a copy, so the caller's text cannot change under it when another thread sets the name.
FString FTypeRegistry::GetProjectName() const
{
	std::lock_guard Guard(Lock);
	return ProjectName;
}

void FTypeRegistry::SetProjectName(const FString& Name)
{
	std::lock_guard Guard(Lock);
	ProjectName = Name;
}

void FTypeRegistry::AddStaticModule(
	const FString& ModuleName, std::function<std::unique_ptr<IModuleInterface>()> Initializer)
{
	std::lock_guard Guard(Lock);
	StaticModules.push_back(FStaticModule{ModuleName, std::move(Initializer)});
}

std::vector<FString> FTypeRegistry::GetStaticModules() const
{
	std::lock_guard Guard(Lock);
	std::vector<FString> Names;
	for (const FStaticModule& Module : StaticModules)
	{
		Names.push_back(Module.Name);
	}
	return Names;
}

// Creates a new module object on each call and gives it to the caller. An entry with an empty
// initializer is passed over and the search goes on to later entries of the same name.
std::unique_ptr<IModuleInterface> FTypeRegistry::CreateModule(const FString& ModuleName) const
{
	std::lock_guard Guard(Lock);
	for (const FStaticModule& Module : StaticModules)
	{
		if (Module.Name == ModuleName && Module.Initializer)
		{
			// The initializer runs with the lock held; the mutex is recursive, so it may call back
			// into the registry on this thread. Other threads wait until it returns.
			return Module.Initializer();
		}
	}
	return nullptr;
}

void FTypeRegistry::RecordRegistration(const FString& Entry)
{
	std::lock_guard Guard(Lock);
	RegistrationLog.push_back(Entry);
}

std::vector<FString> FTypeRegistry::GetRegistrationLog() const
{
	std::lock_guard Guard(Lock);
	return RegistrationLog;
}
