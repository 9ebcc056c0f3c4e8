#pragma once

#include "engine/core/Array.h"
#include "engine/object/WeakObjectPtr.h"

#include <vector>

class APlayerController;
class UWorld;

// The player controllers a machine has spawned, in spawn order. The input frame looks for its local players among
// these few every frame instead of among every actor of the world.
class FPlayerControllerList
{
public:
	void Add(APlayerController* Controller);
	// Those of World that are still there and belong to a player of this machine, in spawn order.
	TArray<APlayerController*> LocalPlayersOf(const UWorld& World) const;

private:
	std::vector<TWeakObjectPtr<APlayerController>> Controllers;
};
