#pragma once

#include "game/Orvalis_GameMode.h"

// The game mode of the playable maps: the game's controller, game state and player state.
class ABP_OrvalisGameMode : public AOrvalis_GameMode
{
	DECLARE_CLASS(ABP_OrvalisGameMode, AOrvalis_GameMode)
public:
	ABP_OrvalisGameMode();

	// A player who logs in after the level has begun play gets his player state after his controller began play;
	// the controller is handed it here, so that the server knows his units and his readiness.
	void OnPostLogin(APlayerController* NewPlayer);
};
