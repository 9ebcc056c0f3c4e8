#include "engine/framework/PlayerControllerList.h"

#include "engine/framework/PlayerController.h"

#include <algorithm>

void FPlayerControllerList::Add(APlayerController* Controller)
{
	// A controller once gone never comes back, so this is where the list forgets them.
	std::erase_if(Controllers, [](const TWeakObjectPtr<APlayerController>& Known) { return !Known.IsValid(); });
	Controllers.emplace_back(Controller);
}

TArray<APlayerController*> FPlayerControllerList::LocalPlayersOf(const UWorld& World) const
{
	TArray<APlayerController*> Locals;
	for (const TWeakObjectPtr<APlayerController>& Known : Controllers)
	{
		if (APlayerController* Controller = Known.Get();
			Controller && Controller->GetWorld() == &World && Controller->IsLocalController())
		{
			Locals.Add(Controller);
		}
	}
	return Locals;
}
