#pragma once

#include "engine/object/Object.h"

class AActor;
class AGameModeBase;
class AGameStateBase;
class APawn;
class APlayerController;

// World queries the game makes from any object of that world.
class UGameplayStatics
{
public:
	// Index 0 is the first controller; on a listen server, the host's.
	static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
	static APawn* GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex);
	// None on a client.
	static AGameModeBase* GetGameMode(const UObject* WorldContextObject);
	static AGameStateBase* GetGameState(const UObject* WorldContextObject);
	// Every live actor of the class in the world, in spawn order.
	static void GetAllActorsOfClass(
		const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors);
};
