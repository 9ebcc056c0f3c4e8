#pragma once

#include "game/Orvalis_GameMode.h"

// The game mode of the playable maps: the game's controller, game state and player state.
class ABP_OrvalisGameMode : public AOrvalis_GameMode
{
	DECLARE_CLASS(ABP_OrvalisGameMode, AOrvalis_GameMode)
public:
	ABP_OrvalisGameMode();
};
