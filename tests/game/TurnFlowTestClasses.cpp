/*
 * Ties the counting test classes to the engine's class system and makes them playable. The
 * controller and game state answer named events with their counting methods, the game mode selects
 * both classes, and the map entry selects the game mode, so starting a session on TurnFlowTestMap
 * brings in all three.
 */
#include "TurnFlowTestClasses.h"

#include "engine/framework/MapRegistry.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ATurnFlowTestController, "/Game/TurnFlowTest")
IMPLEMENT_CLASS(ATurnFlowTestGameState, "/Game/TurnFlowTest")
IMPLEMENT_CLASS(ATurnFlowTestGameMode, "/Game/TurnFlowTest")

void ATurnFlowTestController::DescribeClass(TClassBuilder<ATurnFlowTestController>& Class)
{
	Class.Implements("PlayNextPhaseSound", &ATurnFlowTestController::OnPlayNextPhaseSound);
}

void ATurnFlowTestGameState::DescribeClass(TClassBuilder<ATurnFlowTestGameState>& Class)
{
	Class.Implements("EndGameFinal", &ATurnFlowTestGameState::OnEndGameFinal);
}

void ATurnFlowTestGameMode::DescribeClass(TClassBuilder<ATurnFlowTestGameMode>&) {}

ATurnFlowTestGameMode::ATurnFlowTestGameMode()
{
	PlayerControllerClass = ATurnFlowTestController::StaticClass();
	GameStateClass = ATurnFlowTestGameState::StaticClass();
}

namespace
{
// The lambda runs while the program's statics are initialised, so the map is registered before a
// test starts.
const bool bTurnFlowTestMapRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{TurnFlowTestMap, ATurnFlowTestGameMode::StaticClass(), nullptr});
	return true;
}();
}
