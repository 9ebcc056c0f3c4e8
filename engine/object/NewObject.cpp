#include "engine/object/NewObject.h"

#include "engine/framework/Machine.h"

namespace
{
void AdoptTree(FMachine& Machine, UObject* Object, UClass* Class, FName Name, UObject* Outer)
{
	const uint64 Serial = Machine.GetObjects().Adopt(Object);
	Object->InitializeObject(Class, Name, Outer, &Machine, Serial);
	for (UObject* Subobject : Object->GetDefaultSubobjects())
	{
		AdoptTree(Machine, Subobject, Subobject->GetClass(), Subobject->GetFName(), Object);
	}
}
}

UObject* StaticConstructObject(FMachine& Machine, UClass* Class, UObject* Outer, FName Name)
{
	UObject* Object = Class ? Class->CreateInstance() : nullptr;
	if (!Object)
	{
		Machine.GetLog().Error("cannot create an object of class {}", Class ? Class->GetName() : FString("none"));
		return nullptr;
	}
	const FName FinalName = Name.IsNone() ? Machine.MakeUniqueObjectName(Class) : Name;
	AdoptTree(Machine, Object, Class, FinalName, Outer);
	return Object;
}
