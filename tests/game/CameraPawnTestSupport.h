#pragma once

// The camera pawn's settings and handlers are private: tests reach them as the engine does, by their reflected
// names, which also checks that the names are registered.

#include "engine/actor/CameraComponent.h"
#include "engine/object/Class.h"
#include "game/OrvalisPawn.h"

#include <stdexcept>
#include <string>
#include <utility>

template <class V>
V& PawnValue(AOrvalisPawn& Pawn, const char* Name)
{
	const FProperty* Property = AOrvalisPawn::StaticClass()->FindPropertyByName(FName(Name));
	V* Value =
		Property ? Property->ContainerPtrToValuePtr<V>(static_cast<void*>(static_cast<UObject*>(&Pawn))) : nullptr;
	if (!Value)
	{
		throw std::runtime_error(std::string("the camera pawn has no property ") + Name + " of that type");
	}
	return *Value;
}

inline float& PawnFloat(AOrvalisPawn& Pawn, const char* Name)
{
	return PawnValue<float>(Pawn, Name);
}

// Calls a reflected function by name; remote calls go where their flags send them.
template <class... TArgs>
void CallPawn(AOrvalisPawn& Pawn, const char* Function, TArgs&&... Args)
{
	if (!Pawn.FindFunction(FName(Function)))
	{
		throw std::runtime_error(std::string("the camera pawn has no function ") + Function);
	}
	Pawn.ProcessEventByName(FName(Function), std::forward<TArgs>(Args)...);
}

inline FVector CameraOffset(const AOrvalisPawn& Pawn)
{
	return Pawn.Camera->GetRelativeLocation();
}

inline float CameraYaw(const AOrvalisPawn& Pawn)
{
	return Pawn.Camera->GetComponentRotation().Yaw;
}
