#include "GameTestFixture.h"

#include "engine/input/Console.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

// A match on the shipped map as players get it: each starts with a fleet at a home planet of his own, and the
// players' ready commands move the match on.
TEST(DefaultContent, PlayersStartWithAFleetAndTheirReadyCommandsEndThePhase)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost("/Game/Maps/LevelGeneration?listen");
	if (!Session.IsHostListening())
	{
		GTEST_SKIP() << "this build has no network driver";
	}
	AOrvalis_GameMode* GameMode = GameModeOf<AOrvalis_GameMode>(Host);
	ASSERT_NE(GameMode, nullptr);
	FMachine& Client = Session.AddClient();
	const auto PlayerStateOf = [&](int32 Index) {
		return Cast<AOrvalis_PlayerState>(GameMode->PlayerControllerList[Index]->PlayerState);
	};
	ASSERT_TRUE(Session.PumpUntil(
		[&] { return GameMode->PlayerControllerList.Num() == 2 && PlayerStateOf(1)->OwningUnits.Num() == 4; }));
	Session.Pump(30);
	EXPECT_EQ(PlayerStateOf(0)->OwningUnits.Num(), 4);
	EXPECT_NE(PlayerStateOf(0)->HomePlanet, PlayerStateOf(1)->HomePlanet);
	for (AUnit* Unit : PlayerStateOf(1)->OwningUnits)
	{
		EXPECT_EQ(Unit->OwningPlayerID, 1);
		EXPECT_EQ(Unit->PlanetOrbiting, GameMode->Planets[PlayerStateOf(1)->HomePlanet]);
	}

	AOrvalis_GameState* GameState = Cast<AOrvalis_GameState>(Host.GetWorld()->GetGameState());
	ASSERT_NE(GameState, nullptr);
	FConsole HostConsole(Host);
	FConsole ClientConsole(Client);
	EXPECT_TRUE(HostConsole.Exec("Ready"));
	Session.Pump(10);
	EXPECT_EQ(GameState->CurrentPhase, 1);
	EXPECT_TRUE(ClientConsole.Exec("Ready"));
	ASSERT_TRUE(Session.PumpUntil([&] { return GameState->CurrentPhase == 2; }));
	EXPECT_EQ(GameState->Phase, PhaseType::Type_2); // both own units: the step did not end the match
}
