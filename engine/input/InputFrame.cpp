#include "engine/input/InputFrame.h"

#include "engine/framework/PlayerController.h"
#include "engine/world/World.h"

APlayerController* FindLocalPlayerController(const UWorld& World)
{
	for (AActor* Actor : World.GetActors())
	{
		if (APlayerController* Controller = Cast<APlayerController>(Actor);
			IsValid(Controller) && Controller->IsLocalController())
		{
			return Controller;
		}
	}
	return nullptr;
}

void RunLocalPlayerInput(UWorld& World, float DeltaSeconds)
{
	// A copy: handlers may spawn or destroy actors.
	const TArray<AActor*> Actors = World.GetActors();
	for (AActor* Actor : Actors)
	{
		if (APlayerController* Controller = Cast<APlayerController>(Actor);
			IsValid(Controller) && Controller->IsLocalController())
		{
			Controller->TickPlayerInput(DeltaSeconds);
		}
	}
}
