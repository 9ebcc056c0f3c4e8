/*
 * Collects key changes and mouse movement between input frames and turns them into handler calls.
 * InputKey and InputMouseDelta only record; ProcessInputStack then replays the queued events
 * through FireActions, feeds the axis bindings through CallAxes and clears the mouse totals.
 * PressedKeys carries over from frame to frame, while the queue and the totals start anew.
 */
#include "engine/input/PlayerInput.h"

#include "engine/input/InputComponent.h"
#include "engine/input/InputSettings.h"
#include "engine/input/Keys.h"
#include "engine/object/ClassBuilder.h"

#include <cmath>

IMPLEMENT_CLASS(UPlayerInput, "/Script/Engine")

void UPlayerInput::DescribeClass(TClassBuilder<UPlayerInput>& Class)
{
	Class.Flags(CLASS_Transient);
}

bool UPlayerInput::InputKey(FName Key, EInputEvent Event)
{
	// The last test drops repeats: it holds when the key is already in the state the event asks
	// for, as with a second IE_Pressed while the key is down.
	if (FKeys::IsMouseAxis(Key) || (Event != IE_Pressed && Event != IE_Released) ||
		IsPressed(Key) == (Event == IE_Pressed))
	{
		return false;
	}
	// Tested before PressedKeys changes, so a dropped event alters neither the key state nor the
	// queue.
	if (PendingEvents.size() >= MaxEventsPerFrame)
	{
		GetLog().Warning("more than {} key events in one frame; {} is dropped", MaxEventsPerFrame, Key.ToString());
		return false;
	}
	if (Event == IE_Pressed)
	{
		PressedKeys.insert(Key);
	}
	else
	{
		PressedKeys.erase(Key);
	}
	PendingEvents.push_back(FKeyEvent{Key, Event});
	return true;
}

void UPlayerInput::InputMouseDelta(float DeltaX, float DeltaY)
{
	// A single NaN or infinity would spoil the running sum, so such a pair is ignored as a whole.
	if (std::isfinite(DeltaX) && std::isfinite(DeltaY))
	{
		MouseDeltaX += DeltaX;
		MouseDeltaY += DeltaY;
	}
}

void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& Stack, float DeltaSeconds)
{
	// Handlers may press keys of their own (through the console); those belong to the next frame.
	const std::vector<FKeyEvent> Events = std::move(PendingEvents);
	// A moved-from vector is valid but not guaranteed to be empty.
	PendingEvents.clear();
	for (const FKeyEvent& KeyEvent : Events)
	{
		FireActions(Stack, KeyEvent);
	}
	CallAxes(Stack);
	// Must follow CallAxes, which reads these totals through KeyValue.
	MouseDeltaX = 0.0f;
	MouseDeltaY = 0.0f;
}

void UPlayerInput::FireActions(const TArray<UInputComponent*>& Stack, const FKeyEvent& KeyEvent) const
{
	if (!Settings)
	{
		return;
	}
	for (UInputComponent* Component : Stack)
	{
		// By index, re-reading the length: a handler may rebind (a new pawn possessed) while the walk goes on.
		for (int32 Index = 0; IsValid(Component) && Index < Component->ActionBindings.Num(); ++Index)
		{
			const FInputActionBinding& Binding = Component->ActionBindings[Index];
			if (Binding.KeyEvent == KeyEvent.Event && Binding.Object.IsValid() &&
				Settings->IsActionKey(Binding.ActionName, KeyEvent.Key))
			{
				// A copy: the handler may clear the very binding it runs from.
				const std::function<void()> Handler = Binding.Handler;
				Handler();
			}
		}
	}
}

void UPlayerInput::CallAxes(const TArray<UInputComponent*>& Stack) const
{
	for (UInputComponent* Component : Stack)
	{
		for (int32 Index = 0; IsValid(Component) && Index < Component->AxisBindings.Num(); ++Index)
		{
			FInputAxisBinding& Binding = Component->AxisBindings[Index];
			if (!Binding.Object.IsValid())
			{
				continue;
			}
			Binding.AxisValue = AxisValue(Binding.AxisName);
			// As in FireActions, the copy keeps the handler alive if it clears its own binding.
			// Binding must not be touched after the call, since the array may have changed.
			const std::function<void(float)> Handler = Binding.Handler;
			Handler(Binding.AxisValue);
		}
	}
}

// Mappings of one axis add up: with scales 1 and -1, holding both keys gives 0. The sum is not
// clamped, so two held keys of scale 1 give 2.
float UPlayerInput::AxisValue(FName AxisName) const
{
	float Value = 0.0f;
	if (Settings)
	{
		for (const FInputAxisKeyMapping& Mapping : Settings->GetAxisMappings())
		{
			if (Mapping.AxisName == AxisName)
			{
				Value += KeyValue(Mapping.Key) * Mapping.Scale;
			}
		}
	}
	return Value;
}

float UPlayerInput::KeyValue(FName Key) const
{
	if (Key == FKeys::MouseX())
	{
		return MouseDeltaX;
	}
	if (Key == FKeys::MouseY())
	{
		return MouseDeltaY;
	}
	return IsPressed(Key) ? 1.0f : 0.0f;
}
