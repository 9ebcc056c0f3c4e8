#pragma once

#include "engine/core/String.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IModuleInterface;

class UClass;
class UEnum;
class UFunction;
class UScriptStruct;

// Every reflected type of the program, by package and name: "/Script/UE4_Orvalis" holds "Hyperroute".
// Types are built once, when a module registers them at load or when first used, and never change after that, so
// the one registry of the process holds no state that differs between machines.
class FTypeRegistry
{
public:
	static FTypeRegistry& Get();
	FTypeRegistry();
	~FTypeRegistry();

	// Classes and records are owned here for the life of the program.
	UClass* AddClass(std::unique_ptr<UClass> Class);
	UScriptStruct* AddStruct(std::unique_ptr<UScriptStruct> Struct);
	void AddEnum(UEnum* Enum);
	UFunction* AddDelegateSignature(const FString& Package, std::unique_ptr<UFunction> Signature);

	UClass* FindClass(const FString& Package, const FString& Name) const;
	// "/Script/UE4_Orvalis.Hyperroute"
	UClass* FindClassByPath(const FString& PathName) const;
	// By C++ name ("AHyperroute") or registered name ("Hyperroute"), in any package.
	UClass* FindClassByName(const FString& Name) const;
	UScriptStruct* FindStruct(const FString& Package, const FString& Name) const;
	UEnum* FindEnum(const FString& Package, const FString& Name) const;
	UFunction* FindDelegateSignature(const FString& Package, const FString& Name) const;
	std::vector<UClass*> GetClassesInPackage(const FString& Package) const;
	std::vector<FString> GetPackages() const;

	// The project's name as the engine reports it; a game module replaces the engine's default at load.
	FString GetProjectName() const;
	void SetProjectName(const FString& Name);
	// A statically linked module and the initializer that creates its module object when the engine loads it.
	void AddStaticModule(const FString& ModuleName, std::function<std::unique_ptr<IModuleInterface>()> Initializer);
	std::vector<FString> GetStaticModules() const;
	std::unique_ptr<IModuleInterface> CreateModule(const FString& ModuleName) const;

	// What a module registered at load, in order ("class record AHyperroute", ...), for those who check the order.
	void RecordRegistration(const FString& Entry);
	std::vector<FString> GetRegistrationLog() const;

private:
	struct FDelegateEntry
	{
		FString Package;
		std::unique_ptr<UFunction> Signature;
	};

	mutable std::recursive_mutex Lock;
	std::vector<std::unique_ptr<UClass>> Classes;
	std::vector<std::unique_ptr<UScriptStruct>> Structs;
	std::vector<UEnum*> Enums;
	std::vector<FDelegateEntry> Delegates;
	struct FStaticModule
	{
		FString Name;
		std::function<std::unique_ptr<IModuleInterface>()> Initializer;
	};

	FString ProjectName = "UE4Game";
	std::vector<FStaticModule> StaticModules;
	std::vector<FString> RegistrationLog;
};
