#pragma once

#include "engine/framework/PlayerState.h"

class AOrvalis_GameState;
class AUnit;

// One player's record of a match: resources, the mothership order, the home planet and his unit lists. The id is
// the engine's PlayerId, set by the game mode at login.
class AOrvalis_PlayerState : public APlayerState
{
	DECLARE_CLASS(AOrvalis_PlayerState, APlayerState)
public:
	AOrvalis_PlayerState();

	void BeginPlay() override;
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// Reflected and empty: nothing calls it.
	void VisibilitySetting();

	AOrvalis_GameState* GameState = nullptr;
	bool bPhaseComplete = false;
	float Resources = 20.0f;
	float ResourcesToBeSpent = 0.0f;
	bool bMothershipConstructing = false;
	float MothershipConstructingCost = 0.0f;
	// None: no mothership ordered.
	TSubclassOf<AUnit> MothershipUnitToSpawn;
	TArray<AUnit*> OwningUnits;
	TArray<AUnit*> VisibleUnits;
	TArray<AUnit*> DiscoveredUnits;
	// Planet id at which the mothership is built.
	int32 HomePlanet = 0;
};
