#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2D.h"
#include "engine/object/Object.h"

// The engine object of one machine.
class UEngine : public UObject
{
	DECLARE_CLASS(UEngine, UObject)
public:
	// Headless, on-screen messages go to the log. A message with a key other than -1 replaces the previous one
	// with that key.
	void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
		bool bNewerOnTop = true, const FVector2D& TextScale = FVector2D::UnitVector);

	struct FDebugMessage
	{
		int32 Key;
		float TimeToDisplay;
		FColor Color;
		FString Text;
	};
	const TArray<FDebugMessage>& GetDebugMessages() const { return DebugMessages; }

private:
	TArray<FDebugMessage> DebugMessages;
};
