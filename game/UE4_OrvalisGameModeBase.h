#pragma once

#include "engine/framework/GameModeBase.h"

// A game mode of the module that the content may choose; it adds nothing.
class AUE4_OrvalisGameModeBase : public AGameModeBase
{
	DECLARE_CLASS(AUE4_OrvalisGameModeBase, AGameModeBase)
};
