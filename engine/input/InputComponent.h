#pragma once

#include "engine/actor/ActorComponent.h"
#include "engine/actor/EngineTypes.h"
#include "engine/object/WeakObjectPtr.h"

#include <functional>

struct FInputActionBinding
{
	FName ActionName;
	EInputEvent KeyEvent;
	TWeakObjectPtr<UObject> Object;
	std::function<void()> Handler;
};

struct FInputAxisBinding
{
	FName AxisName;
	TWeakObjectPtr<UObject> Object;
	std::function<void(float)> Handler;
	// The value handed to the handler in the last input frame.
	float AxisValue = 0.0f;
};

// Bindings of named actions and axes (the project's input settings map keys to the names) to handlers.
class UInputComponent : public UActorComponent
{
	DECLARE_CLASS(UInputComponent, UActorComponent)
public:
	template <class T>
	FInputActionBinding& BindAction(FName ActionName, EInputEvent KeyEvent, T* Object, void (T::*Func)())
	{
		ActionBindings.Add(FInputActionBinding{
			ActionName, KeyEvent, TWeakObjectPtr<UObject>(Object), [Object, Func] { (Object->*Func)(); }});
		return ActionBindings.Last();
	}
	template <class T>
	FInputAxisBinding& BindAxis(FName AxisName, T* Object, void (T::*Func)(float))
	{
		AxisBindings.Add(FInputAxisBinding{
			AxisName, TWeakObjectPtr<UObject>(Object), [Object, Func](float Value) { (Object->*Func)(Value); }});
		return AxisBindings.Last();
	}
	void ClearActionBindings() { ActionBindings.Empty(); }
	void ClearAxisBindings() { AxisBindings.Empty(); }

	TArray<FInputActionBinding> ActionBindings;
	TArray<FInputAxisBinding> AxisBindings;
};
