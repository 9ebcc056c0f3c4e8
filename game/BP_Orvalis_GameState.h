#pragma once

#include "game/Orvalis_GameState.h"

// The game state class the content's game mode names; it adds nothing.
class ABP_Orvalis_GameState : public AOrvalis_GameState
{
	DECLARE_CLASS(ABP_Orvalis_GameState, AOrvalis_GameState)
};
