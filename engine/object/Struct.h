#pragma once

#include "engine/object/Property.h"

#include <functional>
#include <memory>
#include <vector>

// What classes and records share: a name in a package, a base, and fields in declaration order.
class UStruct
{
public:
	UStruct(FName InName, FString InPackage, FString InCppName)
		: Name(InName)
		, PackageName(std::move(InPackage))
		, CppName(std::move(InCppName))
	{
	}
	virtual ~UStruct() = default;

	FName GetFName() const { return Name; }
	const FString& GetName() const { return Name.ToString(); }
	// The C++ name, with its prefix letter: "AHyperroute" for the class "Hyperroute".
	const FString& GetCppName() const { return CppName; }
	const FString& GetPackageName() const { return PackageName; }
	FString GetPathName() const { return PackageName + "." + GetName(); }
	UStruct* GetSuperStruct() const { return SuperStruct; }

	// Own fields, in declaration order.
	const std::vector<std::unique_ptr<FProperty>>& GetOwnProperties() const { return Properties; }
	// Every field, the base's first.
	std::vector<const FProperty*> GetAllProperties() const;
	const FProperty* FindPropertyByName(FName PropertyName) const;

	void AddProperty(std::unique_ptr<FProperty> Property) { Properties.push_back(std::move(Property)); }

protected:
	UStruct* SuperStruct = nullptr;

private:
	FName Name;
	FString PackageName;
	FString CppName;
	std::vector<std::unique_ptr<FProperty>> Properties;
};

// A reflected record: a plain C++ struct with named, typed fields.
class UScriptStruct : public UStruct
{
public:
	using UStruct::UStruct;

	size_t Size = 0;
	std::function<std::shared_ptr<void>()> New;
	void (*CopyValue)(void* Dest, const void* Source) = nullptr;
	// Only records declared hashable have one: the member-wise hash.
	uint32 (*Hash)(const void* Value) = nullptr;
	bool HasHash() const { return Hash != nullptr; }
};
