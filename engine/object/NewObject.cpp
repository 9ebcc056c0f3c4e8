#include "engine/object/NewObject.h"

#include "engine/framework/Machine.h"

namespace
{
void AdoptTree(FMachine& Machine, UObject* Object, UClass* Class, FName Name, UObject* Outer, int32 NameNumber)
{
	const uint64 Serial = Machine.GetObjects().Adopt(Object);
	Object->InitializeObject(Class, Name, Outer, &Machine, Serial, NameNumber);
	for (UObject* Subobject : Object->GetDefaultSubobjects())
	{
		AdoptTree(Machine, Subobject, Subobject->GetClass(), Subobject->GetFName(), Object, -1);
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
	// An object created without a name is called after its class and the next number of that class.
	AdoptTree(Machine, Object, Class, Name, Outer, Name.IsNone() ? Machine.NextObjectNumber(Class) : -1);
	return Object;
}
