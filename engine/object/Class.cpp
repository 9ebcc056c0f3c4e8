#include "engine/object/Class.h"

bool UClass::IsChildOf(const UClass* Base) const
{
	for (const UClass* C = this; C; C = C->GetSuperClass())
	{
		if (C == Base)
		{
			return true;
		}
	}
	return false;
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
