#pragma once

#include "engine/actor/EngineTypes.h"
#include "engine/object/Object.h"

#include <memory>
#include <unordered_set>
#include <vector>

class FInputSettings;
class UInputComponent;

// One local player's keyboard and mouse: which keys are down, what happened since the last input frame, and how
// the project's settings turn that into the actions and axes bound on the input components.
class UPlayerInput : public UObject
{
	DECLARE_CLASS(UPlayerInput, UObject)
public:
	void SetInputSettings(std::shared_ptr<const FInputSettings> InSettings) { Settings = std::move(InSettings); }
	const FInputSettings* GetInputSettings() const { return Settings.get(); }

	// A key went down (IE_Pressed) or up (IE_Released). A press of a key already down, a release of a key already
	// up and any other event are ignored; false then.
	bool InputKey(FName Key, EInputEvent Event);
	// Mouse movement since the last input frame, in counts; it drives the MouseX and MouseY keys.
	void InputMouseDelta(float DeltaX, float DeltaY);
	bool IsPressed(FName Key) const { return PressedKeys.contains(Key); }

	// One input frame. Stack is in processing order. Each key event since the last frame fires every action bound
	// to it with that event, in the order the events happened; then every axis binding is called with its current
	// value, 0 included. No component consumes input: the project's keys do not overlap.
	void ProcessInputStack(const TArray<UInputComponent*>& Stack, float DeltaSeconds);

private:
	struct FKeyEvent
	{
		FName Key;
		EInputEvent Event;
	};

	void FireActions(const TArray<UInputComponent*>& Stack, const FKeyEvent& KeyEvent) const;
	void CallAxes(const TArray<UInputComponent*>& Stack) const;
	float AxisValue(FName AxisName) const;
	float KeyValue(FName Key) const;

	// Far more than a frame can hold; it bounds what a flood of events between two frames can take.
	static constexpr size_t MaxEventsPerFrame = 1024;

	std::shared_ptr<const FInputSettings> Settings;
	std::unordered_set<FName> PressedKeys;
	std::vector<FKeyEvent> PendingEvents;
	float MouseDeltaX = 0.0f;
	float MouseDeltaY = 0.0f;
};
