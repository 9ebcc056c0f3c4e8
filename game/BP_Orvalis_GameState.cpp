/*
 * Registers the game state class as config-backed under Game and not placeable in levels.
 */
#include "game/BP_Orvalis_GameState.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ABP_Orvalis_GameState, "/Script/UE4_Orvalis")

void ABP_Orvalis_GameState::DescribeClass(TClassBuilder<ABP_Orvalis_GameState>& Class)
{
	Class.Flags(CLASS_Config | CLASS_NotPlaceable).Config("Game");
}
