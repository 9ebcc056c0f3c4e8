#pragma once

#include "engine/object/Object.h"

// Creates an object of Class (T or a subclass of it) on the machine, owned by the machine's object store.
// Null when Class is not T or a subclass, or cannot be instantiated.
UObject* StaticConstructObject(FMachine& Machine, UClass* Class, UObject* Outer, FName Name = NAME_None);

template <class T>
T* NewObject(FMachine& Machine, UObject* Outer, UClass* Class = T::StaticClass(), FName Name = NAME_None)
{
	if (!Class || !Class->IsChildOf(T::StaticClass()))
	{
		return nullptr;
	}
	return static_cast<T*>(StaticConstructObject(Machine, Class, Outer, Name));
}

template <class T>
T* NewObject(UObject* Outer, UClass* Class = T::StaticClass(), FName Name = NAME_None)
{
	ENGINE_CHECK(Outer && Outer->GetMachine());
	return NewObject<T>(*Outer->GetMachine(), Outer, Class, Name);
}
