#include "content/BP_OrvalisGameMode.h"

#include "content/BP_Hyperroute.h"
#include "content/BP_MousePlayerController.h"
#include "content/BP_Planet.h"
#include "engine/object/ClassBuilder.h"
#include "game/BP_Orvalis_GameState.h"
#include "content/BP_OrvalisPawn.h"
#include "game/Orvalis_PlayerState.h"

IMPLEMENT_CLASS(ABP_OrvalisGameMode, "/Game/Blueprints")

void ABP_OrvalisGameMode::DescribeClass(TClassBuilder<ABP_OrvalisGameMode>&) {}

ABP_OrvalisGameMode::ABP_OrvalisGameMode()
{
	DefaultPawnClass = ABP_OrvalisPawn::StaticClass();
	PlayerControllerClass = ABP_MousePlayerController::StaticClass();
	GameStateClass = ABP_Orvalis_GameState::StaticClass();
	PlayerStateClass = AOrvalis_PlayerState::StaticClass();
	PlanetToSpawn = ABP_Planet::StaticClass();
	HyperrouteToSpawn = ABP_Hyperroute::StaticClass();
}
