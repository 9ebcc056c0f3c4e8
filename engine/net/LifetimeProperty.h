#pragma once

#include "engine/core/Array.h"
#include "engine/object/Class.h"

// One replicated property of a class, as its replicated-property registration lists it.
struct FLifetimeProperty
{
	const FProperty* Property = nullptr;

	// Finds the reflected property; a name that the class does not reflect is a programming error.
	FLifetimeProperty(const UClass* Class, FName PropertyName);
};

// Lists the replicated property Prop of class Class; the member pointer keeps the name honest at compile time.
#define DOREPLIFETIME(Class, Prop) \
	((void)sizeof(&Class::Prop), OutLifetimeProps.Add(FLifetimeProperty(Class::StaticClass(), FName(#Prop))))
