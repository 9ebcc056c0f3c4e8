#pragma once

#include "engine/framework/GameModeBase.h"

// The menu map's game mode: no match, but the game's controller, so that joining finds one.
class ABP_MainMenuGameMode : public AGameModeBase
{
	DECLARE_CLASS(ABP_MainMenuGameMode, AGameModeBase)
public:
	ABP_MainMenuGameMode();
};
