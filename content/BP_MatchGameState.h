#pragma once

#include "game/BP_Orvalis_GameState.h"

// The content's game state, with the HUD's part in it: it shows the round and the phase by name as they change, and
// tells the players when the match is over. This stand-in writes both to the machine's log.
class ABP_MatchGameState : public ABP_Orvalis_GameState
{
	DECLARE_CLASS(ABP_MatchGameState, ABP_Orvalis_GameState)
public:
	ABP_MatchGameState();

	void OnTick(float DeltaSeconds);
	void OnEndGameFinal();

private:
	int32 ShownRound = 0;
	int32 ShownPhase = 0;
};
