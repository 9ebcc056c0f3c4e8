#pragma once

#include "engine/actor/Actor.h"

class APlayerState;

// The match's shared state, replicated to every client.
class AGameStateBase : public AActor
{
	DECLARE_CLASS(AGameStateBase, AActor)
public:
	AGameStateBase();

	// Every player state of this machine, in the order they appeared.
	TArray<APlayerState*> PlayerArray;
	void AddPlayerState(APlayerState* PlayerState);
	void RemovePlayerState(APlayerState* PlayerState);
};
