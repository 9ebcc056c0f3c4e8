// Logins and player ids: the host's login before begin-play, later logins mirrored into the game state, a login
// without a controller, a world whose game state is not the game's, and logins over the network.

#include "GameTestFixture.h"
#include "TurnFlowTestClasses.h"

#include "engine/framework/MapRegistry.h"
#include "engine/object/ClassBuilder.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"

#include <gtest/gtest.h>

namespace
{
// The game's game mode with the engine's game state: what its content's K2_PostLogin sees is recorded.
class AGameModeTestPlainStateMode : public AOrvalis_GameMode
{
	DECLARE_CLASS(AGameModeTestPlainStateMode, AOrvalis_GameMode)
public:
	// Takes its readings at the moment the event is raised, which shows what the game mode has
	// done by then. A login without a controller or player state is recorded as -1.
	void OnPostLogin(APlayerController* NewPlayer)
	{
		ListedAtPostLogin.Add(PlayerControllerList.Num());
		IdAtPostLogin.Add(NewPlayer && NewPlayer->PlayerState ? NewPlayer->PlayerState->PlayerId : -1);
	}

	// Both arrays get one entry for each login, so the same index in them means the same login.
	TArray<int32> ListedAtPostLogin;
	TArray<int32> IdAtPostLogin;
};
}
IMPLEMENT_CLASS(AGameModeTestPlainStateMode, "/Game/GameModeTest")

void AGameModeTestPlainStateMode::DescribeClass(TClassBuilder<AGameModeTestPlainStateMode>& Class)
{
	// Ties the handler to the event by name, so that raising K2_PostLogin on this class calls
	// OnPostLogin.
	Class.Implements("K2_PostLogin", &AGameModeTestPlainStateMode::OnPostLogin);
}

namespace
{
constexpr const char* PlainStateMap = "/Game/Maps/GameModeTestPlainState";
// The initialiser runs the registration before the tests start, so the map is known when StartHost
// asks for it. The flag itself carries no information.
const bool bPlainStateMapRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{PlainStateMap, AGameModeTestPlainStateMode::StaticClass(), nullptr});
	return true;
}();

// Runs the two halves of a login in their required order: Login yields the controller that
// PostLogin then enters in the lists and gives an id.
APlayerController* LogIn(AGameModeBase& GameMode)
{
	FString Error;
	APlayerController* Player = GameMode.Login(nullptr, Error);
	GameMode.PostLogin(Player);
	return Player;
}

TEST(GameModeLogins, TheHostLogsInBeforeTheGameStateIsKnownAndLaterLoginsCopyTheWholeLists)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost(TurnFlowTestMap);
	auto* GameMode = GameModeOf<AOrvalis_GameMode>(Host);
	auto* State = GameStateOf<AOrvalis_GameState>(Host);
	auto* HostController = FirstPlayerControllerOf<APlayerController>(Host);
	ASSERT_TRUE(GameMode && State && HostController);
	EXPECT_EQ(GameMode->LocalGameState, State);
	EXPECT_NE(GameMode->JsonParser, nullptr);

	EXPECT_EQ(GameMode->PlayerControllerList, (TArray<APlayerController*>{HostController}));
	EXPECT_EQ(GameMode->PlayerPhaseCompleted, (TArray<bool>{false}));
	EXPECT_EQ(HostController->PlayerState->PlayerId, 0);
	// UpdateID is the id the next player will get; the host took 0 and moved it to 1.
	EXPECT_EQ(GameMode->UpdateID, 1);
	// The game state's begin-play added the host's flag; the lists wait for the next login.
	EXPECT_EQ(State->PlayerControlNum, 0);
	EXPECT_TRUE(State->PlayerControlStateList.IsEmpty());
	EXPECT_EQ(State->PlayerPhaseCompleted, (TArray<bool>{false}));

	// A null controller takes a place in the lists but uses up no id. As the whole list is copied,
	// this login also brings the host into the game state, so the count goes from 0 to 2.
	GameMode->PostLogin(nullptr);
	EXPECT_EQ(GameMode->UpdateID, 1);
	EXPECT_EQ(State->PlayerControlNum, 2);
	EXPECT_EQ(State->PlayerControlStateList, (TArray<APlayerController*>{HostController, nullptr}));

	// Four raised flags, more than there are players, show that the next login replaces this list:
	// afterwards it holds three, all false.
	State->PlayerPhaseCompleted = {true, true, true, true};
	APlayerController* Third = LogIn(*GameMode);
	ASSERT_NE(Third, nullptr);
	// List position and id part here: the third entry gets id 1, because the null login before it
	// took none.
	EXPECT_EQ(Third->PlayerState->PlayerId, 1);
	EXPECT_EQ(GameMode->UpdateID, 2);
	EXPECT_EQ(State->PlayerControlNum, 3);
	EXPECT_EQ(State->PlayerControlStateList, (TArray<APlayerController*>{HostController, nullptr, Third}));
	EXPECT_EQ(State->PlayerPhaseCompleted, (TArray<bool>{false, false, false}));
}

TEST(GameModeLogins, WithoutTheGamesGameStateOnlyTheGameModesListsGrow)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost(PlainStateMap);
	auto* GameMode = GameModeOf<AGameModeTestPlainStateMode>(Host);
	ASSERT_NE(GameMode, nullptr);
	// The map's game state is of the engine's class, so the game mode has nothing to mirror its
	// lists into.
	EXPECT_EQ(GameMode->LocalGameState, nullptr);
	APlayerController* Second = LogIn(*GameMode);
	EXPECT_EQ(Second->PlayerState->PlayerId, 1);
	EXPECT_EQ(GameMode->PlayerControllerList.Num(), 2);
	EXPECT_EQ(GameMode->PlayerPhaseCompleted, (TArray<bool>{false, false}));
	// The content's post-login event runs first: the player is not listed and has no id yet.
	EXPECT_EQ(GameMode->ListedAtPostLogin, (TArray<int32>{0, 1}));
	// Both entries are the default 0. The second player's 1 is assigned only after the event, as
	// the check above shows.
	EXPECT_EQ(GameMode->IdAtPostLogin, (TArray<int32>{0, 0}));
}

TEST(GameModeLogins, PlayersOfAListenServerGetIdsInLoginOrder)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost(std::string(TurnFlowTestMap) + "?listen");
	// Without a net driver no client could join, and the wait below would run out of frames and
	// fail.
	if (!Session.IsHostListening())
	{
		GTEST_SKIP() << "this build has no network driver";
	}
	auto* GameMode = GameModeOf<AOrvalis_GameMode>(Host);
	auto* State = GameStateOf<AOrvalis_GameState>(Host);
	ASSERT_TRUE(GameMode && State);
	EXPECT_EQ(State->PlayerControlNum, 0);

	for (int32 Client = 1; Client <= 2; ++Client)
	{
		SCOPED_TRACE(Client);
		Session.AddClient();
		// AddClient only starts the journey; the login happens while frames are pumped. Waiting
		// for each client before adding the next fixes the login order. The host holds the first
		// place, hence Client + 1.
		ASSERT_TRUE(Session.PumpUntil([&] { return GameMode->PlayerControllerList.Num() == Client + 1; }));
		EXPECT_EQ(State->PlayerControlNum, Client + 1);
		// These logins reach the game state at once, unlike the host's own, which came before the
		// game state was known.
		EXPECT_EQ(State->PlayerControlStateList, GameMode->PlayerControllerList);
		EXPECT_EQ(State->PlayerPhaseCompleted.Num(), Client + 1);
	}
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(GameMode->PlayerControllerList[Index]->PlayerState->PlayerId, Index);
	}
	// Each client learns its own id through its controller's player state.
	for (size_t Client = 0; Client < Session.NumClients(); ++Client)
	{
		auto* Own = FirstPlayerControllerOf<AMousePlayerController>(Session.GetClient(Client));
		// The id needs some frames to cross the network, so this pumps until it arrives. The
		// session counts clients from 0 and the host has id 0, so client 0 expects id 1.
		ASSERT_TRUE(Session.PumpUntil(
			[&] { return Own && Own->MyPlayerState && Own->MyPlayerState->PlayerId == int32(Client) + 1; }));
	}
}
}
