/*
 * Answers questions about the world an object lives in: its players, game mode, game state and
 * actors. Each query starts from the context object's world and gives null, or an empty list, when
 * there is none. Nothing is cached, so each answer reflects the moment of the call.
 */
#include "engine/framework/GameplayStatics.h"

#include "engine/framework/GameModeBase.h"
#include "engine/framework/GameStateBase.h"
#include "engine/framework/Pawn.h"
#include "engine/framework/PlayerController.h"
#include "engine/world/World.h"

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	if (!World)
	{
		return nullptr;
	}
	int32 Index = 0;
	for (AActor* Actor : World->GetActors())
	{
		if (APlayerController* Controller = Cast<APlayerController>(Actor); Controller && !Controller->IsPendingKill())
		{
			// Only live controllers are counted. For PlayerIndex 1, the first compares 0 with 1
			// and is passed over, and the second compares 1 with 1 and is returned. An index can
			// therefore shift when an earlier controller is destroyed.
			if (Index++ == PlayerIndex)
			{
				return Controller;
			}
		}
	}
	return nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
	APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
	// Null also when the player exists but possesses nothing.
	return Controller ? Controller->GetPawn() : nullptr;
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	return World ? World->GetAuthGameMode() : nullptr;
}

AGameStateBase* UGameplayStatics::GetGameState(const UObject* WorldContextObject)
{
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	return World ? World->GetGameState() : nullptr;
}

void UGameplayStatics::GetAllActorsOfClass(
	const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors)
{
	// Emptied before the checks, so a caller's old entries are gone even when the query fails.
	OutActors.Empty();
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	UClass* Class = ActorClass.Get();
	if (!World || !Class)
	{
		return;
	}
	for (AActor* Actor : World->GetActors())
	{
		if (Actor->IsA(Class) && !Actor->IsPendingKill())
		{
			OutActors.Add(Actor);
		}
	}
}
