#pragma once

#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"

// The game mode of the playable maps: the game's controller, game state and player state.
class ABP_OrvalisGameMode : public AOrvalis_GameMode
{
	DECLARE_CLASS(ABP_OrvalisGameMode, AOrvalis_GameMode)
public:
	ABP_OrvalisGameMode();

	// Each player starts with a fleet at a home planet of his own, shortly after his login (once he has his id and
	// the map is built).
	void OnPostLogin(APlayerController* NewPlayer);
	void GiveStartingFleet(AMousePlayerController* Player);
	// Content setting: off for maps that hand out units in other ways.
	bool bGiveStartingFleets = true;
};
