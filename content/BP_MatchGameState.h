#pragma once

#include "game/BP_Orvalis_GameState.h"

// The content's game state: it tells the players when the match is over (this stand-in writes it to the log; the
// HUD would show the end screen).
class ABP_MatchGameState : public ABP_Orvalis_GameState
{
	DECLARE_CLASS(ABP_MatchGameState, ABP_Orvalis_GameState)
public:
	void OnEndGameFinal();
};
