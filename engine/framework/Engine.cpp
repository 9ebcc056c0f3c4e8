/*
 * Keeps debug messages in a list in the order they were added and writes each to the log.
 */
#include "engine/framework/Engine.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UEngine, "/Script/Engine")

void UEngine::DescribeClass(TClassBuilder<UEngine>&) {}

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
	bool bNewerOnTop, const FVector2D& TextScale)
{
	if (Key != -1)
	{
		for (int32 Index = 0; Index < DebugMessages.Num(); ++Index)
		{
			if (DebugMessages[Index].Key == Key)
			{
				DebugMessages.RemoveAt(Index);
				// One match is enough: each keyed add removes its predecessor, so a key other than
				// -1 is held at most once.
				break;
			}
		}
	}
	DebugMessages.Add(FDebugMessage{Key, TimeToDisplay, DisplayColor, DebugMessage});
	GetLog().Log("[screen] {}", DebugMessage);
}
