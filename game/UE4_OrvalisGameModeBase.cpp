/*
 * Registers the game mode class with the engine, config-driven and neither placed in levels nor
 * saved.
 */
#include "game/UE4_OrvalisGameModeBase.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(AUE4_OrvalisGameModeBase, "/Script/UE4_Orvalis")

void AUE4_OrvalisGameModeBase::DescribeClass(TClassBuilder<AUE4_OrvalisGameModeBase>& Class)
{
	Class.Flags(CLASS_Config | CLASS_NotPlaceable | CLASS_Transient).Config("Game");
}
