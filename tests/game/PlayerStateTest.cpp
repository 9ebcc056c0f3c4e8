// The player state: its starting values, the game state it caches, and which of its fields reach the clients.

#include "GameTestFixture.h"
#include "TurnFlowTestClasses.h"

#include "game/MousePlayerController.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

namespace
{
// The second map, the main menu, has a game state of another kind, which shows that the starting
// values do not depend on the one being found.
TEST(PlayerState, EveryPlayerStartsWithTwentyResourcesAndNothingElse)
{
	struct FCase
	{
		const char* Map;
		bool bCachesGameState;
	};
	for (const FCase& Case : {FCase{TurnFlowTestMap, true}, FCase{"/Game/Maps/LevelMainMenu", false}})
	{
		SCOPED_TRACE(Case.Map);
		// A new session for each map, so nothing carries over from the previous host.
		FGameTestSession Session;
		FMachine& Host = Session.StartHost(Case.Map);
		// Spawned directly instead of through a login, so the values are those the class itself
		// starts with.
		auto* State = Host.GetWorld()->SpawnActor<AOrvalis_PlayerState>();
		ASSERT_NE(State, nullptr);
		EXPECT_FLOAT_EQ(State->Resources, 20.0f);
		EXPECT_FLOAT_EQ(State->ResourcesToBeSpent, 0.0f);
		EXPECT_FLOAT_EQ(State->MothershipConstructingCost, 0.0f);
		EXPECT_FALSE(State->bPhaseComplete);
		EXPECT_FALSE(State->bMothershipConstructing);
		EXPECT_EQ(State->MothershipUnitToSpawn.GetRaw(), nullptr);
		EXPECT_EQ(State->HomePlanet, 0);
		EXPECT_TRUE(State->OwningUnits.IsEmpty());
		EXPECT_TRUE(State->VisibleUnits.IsEmpty());
		EXPECT_TRUE(State->DiscoveredUnits.IsEmpty());
		EXPECT_EQ(State->GameState != nullptr, Case.bCachesGameState);
		// Holds for both maps: on the menu the lookup gives null too, and null has to equal null.
		EXPECT_EQ(State->GameState, GameStateOf<AOrvalis_GameState>(Host));
	}
}

TEST(PlayerState, ClientsSeeResourcesAndUnitListsButNotTheMothershipOrder)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost(std::string(TurnFlowTestMap) + "?listen");
	if (!Session.IsHostListening())
	{
		// Without a driver no client can join, so the test is skipped and does not count as a
		// failure.
		GTEST_SKIP() << "this build has no network driver";
	}
	FMachine& Client = Session.AddClient();
	auto* Own = static_cast<AMousePlayerController*>(nullptr);
	// Joining takes several frames, and the controller can exist on the client before its player
	// state is cached, so both are awaited.
	ASSERT_TRUE(Session.PumpUntil([&] {
		Own = FirstPlayerControllerOf<AMousePlayerController>(Client);
		return Own && Own->MyPlayerState;
	}));

	AOrvalis_GameMode* GameMode = GameModeOf<AOrvalis_GameMode>(Host);
	// Entry 0 is the host's own player; entry 1 is the client that joined.
	auto* ServerState = Cast<AOrvalis_PlayerState>(GameMode->PlayerControllerList[1]->PlayerState);
	ASSERT_NE(ServerState, nullptr);
	AUnit* Unit = Host.GetWorld()->SpawnActor<AUnit>();
	ServerState->Resources = 37.5f;
	ServerState->ResourcesToBeSpent = 4.0f;
	// The null in the middle and the repeated unit check that the list arrives position by
	// position, neither compacted nor made unique.
	ServerState->OwningUnits = {Unit, nullptr, Unit};
	ServerState->VisibleUnits = {Unit};
	ServerState->HomePlanet = 3;
	ServerState->MothershipUnitToSpawn = AUnit::StaticClass();
	ServerState->MothershipConstructingCost = 12.0f;
	ServerState->bPhaseComplete = true;

	AOrvalis_PlayerState* ClientState = Own->MyPlayerState;
	// The length alone is not enough: an entry stays null until the unit itself exists on the
	// client, so the first one has to be resolved as well.
	ASSERT_TRUE(Session.PumpUntil([&] {
		return ClientState->HomePlanet == 3 && ClientState->OwningUnits.Num() == 3 && ClientState->OwningUnits[0];
	}));
	EXPECT_FLOAT_EQ(ClientState->Resources, 37.5f);
	EXPECT_FLOAT_EQ(ClientState->ResourcesToBeSpent, 4.0f);
	AUnit* ClientUnit = ClientState->OwningUnits[0];
	// The client holds its own copy of the unit, so its lists must be compared with that copy and
	// not with the server's pointer.
	EXPECT_NE(ClientUnit, Unit);
	EXPECT_EQ(ClientState->OwningUnits, (TArray<AUnit*>{ClientUnit, nullptr, ClientUnit}));
	EXPECT_EQ(ClientState->VisibleUnits, (TArray<AUnit*>{ClientUnit}));
	// The server changed these three fields together with those that did arrive, so starting
	// values here mean they are not sent.
	EXPECT_EQ(ClientState->MothershipUnitToSpawn.GetRaw(), nullptr);
	EXPECT_FLOAT_EQ(ClientState->MothershipConstructingCost, 0.0f);
	EXPECT_FALSE(ClientState->bPhaseComplete);
}
TEST(PlayerState, OneThatArrivesLateBecomesTheContentControllersOwn)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost(TurnFlowTestMap);
	auto* Content = FirstPlayerControllerOf<ATurnFlowTestController>(Host);
	auto* Native = Host.GetWorld()->SpawnActor<AMousePlayerController>();
	ASSERT_TRUE(Content && Native);
	auto* Arrived = Cast<AOrvalis_PlayerState>(Content->PlayerState);
	ASSERT_NE(Arrived, nullptr);

	// As on a client whose controller began play before its player state arrived.
	Content->MyPlayerState = nullptr;
	// Called by hand because this session has no client on which replication would call it.
	Content->OnRep_PlayerState();
	EXPECT_EQ(Content->MyPlayerState, Arrived);

	// The game's own controller leaves it to the content.
	Native->PlayerState = Arrived;
	// Native borrows the other controller's player state, so the notification has something to
	// cache and the null below is a choice.
	Native->OnRep_PlayerState();
	EXPECT_EQ(Native->MyPlayerState, nullptr);
}
}
