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
	// Only the few local controllers are kept, not a copy of every actor: handlers may spawn or destroy actors, so
	// each one is checked again just before it runs.
	TArray<APlayerController*> Locals;
	for (AActor* Actor : World.GetActors())
	{
		if (APlayerController* Controller = Cast<APlayerController>(Actor);
			IsValid(Controller) && Controller->IsLocalController())
		{
			Locals.Add(Controller);
		}
	}
	for (APlayerController* Controller : Locals)
	{
		if (IsValid(Controller) && Controller->IsLocalController())
		{
			Controller->TickPlayerInput(DeltaSeconds);
		}
	}
}
