/*
 * Maintains a class's ancestry, its own functions and a default object built on first request.
 * Function lookup climbs from the class to its ancestors, so the nearest match wins.
 */
#include "engine/object/Class.h"

#include "engine/object/Object.h"

UClass::UClass(FName InName, FString InPackage, FString InCppName)
	: UStruct(InName, std::move(InPackage), std::move(InCppName))
{
}

UClass::~UClass() = default;

const UObject* UClass::GetDefaultObject() const
{
	// Runs once even with concurrent callers. If CreateInstance returns null, later calls return
	// null too without another attempt.
	std::call_once(DefaultObjectOnce, [this] {
		DefaultObject.reset(CreateInstance());
		if (DefaultObject)
		{
			DefaultObject->InitializeObject(
				const_cast<UClass*>(this), FName(*("Default__" + GetName())), nullptr, nullptr, 0);
		}
	});
	return DefaultObject.get();
}

void UClass::SetSuperClass(UClass* Super)
{
	SuperStruct = Super;
	// This copies the parent's lineage, so the parent's own superclass must be set first. A root
	// has depth 0, its child 1.
	Lineage = Super ? Super->Lineage : std::vector<const UClass*>{};
	Lineage.push_back(this);
	Depth = Lineage.size() - 1;
}

UFunction* UClass::FindFunctionByName(FName FunctionName) const
{
	for (const UClass* C = this; C; C = C->GetSuperClass())
	{
		for (const auto& Function : C->Functions)
		{
			if (Function->GetFName() == FunctionName)
			{
				return Function.get();
			}
		}
	}
	return nullptr;
}

UFunction* UClass::AddFunction(std::unique_ptr<UFunction> Function)
{
	Function->OwnerClass = this;
	Functions.push_back(std::move(Function));
	return Functions.back().get();
}

bool ClassIsChildOf(const UClass* Class, const UClass* Base)
{
	return Class && Class->IsChildOf(Base);
}
