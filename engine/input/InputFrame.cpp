/*
 * Picks out the controllers of a world that are played on this machine and runs their input. Both
 * public functions go through LocalPlayersOf, which gives an empty list for a world without a
 * machine, so neither has to test for that. The list is returned by value and stays fixed while
 * handlers run.
 */
#include "engine/input/InputFrame.h"

#include "engine/framework/Machine.h"
#include "engine/framework/PlayerController.h"
#include "engine/world/World.h"

namespace
{
TArray<APlayerController*> LocalPlayersOf(const UWorld& World)
{
	FMachine* Machine = World.GetMachine();
	return Machine ? Machine->GetPlayerControllers().LocalPlayersOf(World) : TArray<APlayerController*>();
}
}

APlayerController* FindLocalPlayerController(const UWorld& World)
{
	const TArray<APlayerController*> Locals = LocalPlayersOf(World);
	return Locals.IsEmpty() ? nullptr : Locals[0];
}

void RunLocalPlayerInput(UWorld& World, float DeltaSeconds)
{
	// Handlers may spawn or destroy actors, so each controller is checked again just before it runs.
	for (APlayerController* Controller : LocalPlayersOf(World))
	{
		if (IsValid(Controller) && Controller->IsLocalController())
		{
			Controller->TickPlayerInput(DeltaSeconds);
		}
	}
}
