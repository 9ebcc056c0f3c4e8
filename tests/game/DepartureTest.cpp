// A player who leaves the match: a host and three clients on the shipped level in one process, one client's machine
// going away in each of the five phases. The others play on to the end of the match without him, his units leave the
// world and every list with him, and the log says whom a phase still waits for.

#include "GameTestFixture.h"

#include "content/BP_OrvalisGameMode.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32 NumClients = 3;
constexpr int32 StartingFleet = 4;
// The middle client: the player after him keeps his id 3 and has to go on using it.
constexpr int32 Leaver = 2;
constexpr int32 PhaseFrames = 30;

class DepartureTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FMachine& Host = Session.StartHost("/Game/Maps/LevelGeneration?listen");
		if (!Session.IsHostListening())
		{
			GTEST_SKIP() << "this build has no network driver";
		}
		GameMode = GameModeOf<AOrvalis_GameMode>(Host);
		ServerState = GameStateOf<AOrvalis_GameState>(Host);
		ASSERT_TRUE(GameMode && ServerState);
		for (int32 Client = 0; Client < NumClients; ++Client)
		{
			Session.AddClient();
		}
		ASSERT_TRUE(Session.PumpUntil([&] { return EveryoneHasHisFleet() && FindClientsOwnControllers(); }));
	}

	bool EveryoneHasHisFleet() const
	{
		if (GameMode->PlayerControllerList.Num() != NumClients + 1)
		{
			return false;
		}
		for (int32 Player = 0; Player <= NumClients; ++Player)
		{
			const AOrvalis_PlayerState* State = ServerPlayerState(Player);
			if (!State || State->OwningUnits.Num() != StartingFleet)
			{
				return false;
			}
		}
		return true;
	}

	bool FindClientsOwnControllers()
	{
		ClientControllers.assign(NumClients + 1, nullptr);
		for (int32 Client = 0; Client < NumClients; ++Client)
		{
			auto* Own = FirstPlayerControllerOf<AMousePlayerController>(Session.GetClient(Client));
			if (!Own || !Own->GameState || !Own->MyPlayerState || Own->MyPlayerState->PlayerId != Client + 1)
			{
				return false;
			}
			ClientControllers[Client + 1] = Own;
		}
		return true;
	}

	AMousePlayerController* ServerController(int32 Player) const
	{
		return Cast<AMousePlayerController>(GameMode->PlayerControllerList[Player]);
	}
	AOrvalis_PlayerState* ServerPlayerState(int32 Player) const
	{
		const AMousePlayerController* Controller = ServerController(Player);
		return Controller ? Controller->MyPlayerState : nullptr;
	}

	bool Stays(int32 Player) const { return !bLeft || Player != Leaver; }

	bool EveryRemainingClientSees(int32 Round, int32 Phase)
	{
		for (int32 Player = 1; Player <= NumClients; ++Player)
		{
			const AOrvalis_GameState* State = Stays(Player) ? ClientControllers[Player]->GameState : nullptr;
			if (State && (State->CurrentRound != Round || State->CurrentPhase != Phase))
			{
				return false;
			}
		}
		return true;
	}

	// The remaining clients declare readiness; then the host does, and the phase steps on every machine.
	void PlayOnePhase()
	{
		const int32 Round = ServerState->CurrentRound;
		const int32 Phase = ServerState->CurrentPhase;
		DeclareClientsReady();
		ServerController(0)->NextPhase(0, true);
		ASSERT_NE(std::make_pair(ServerState->CurrentRound, ServerState->CurrentPhase), std::make_pair(Round, Phase));
		AwaitTheNewPhase();
	}

	// Every remaining machine has the new phase, and it lasts as long as the timers its beginning starts on them
	// (the takeover, 0.3 s after the docking), as a phase of players does.
	void AwaitTheNewPhase()
	{
		ASSERT_TRUE(Session.PumpUntil(
			[&] { return EveryRemainingClientSees(ServerState->CurrentRound, ServerState->CurrentPhase); }));
		Session.Pump(PhaseFrames);
	}

	void DeclareClientsReady()
	{
		int32 Expected = bLeft ? 1 : 0;
		for (int32 Player = 1; Player <= NumClients; ++Player)
		{
			if (Stays(Player))
			{
				ClientControllers[Player]->NextPhase(Player, true);
				++Expected;
			}
		}
		ASSERT_TRUE(Session.PumpUntil([&] { return ServerState->PhasePlayerNum == Expected; }));
	}

	// His machine goes away; pumps until the server has logged him out.
	void KillLeaver()
	{
		Session.DropClient(Leaver - 1);
		ClientControllers[Leaver] = nullptr;
		bLeft = true;
		ASSERT_TRUE(Session.PumpUntil([&] { return true; }));
		Session.Pump(2);
	}

	// Every unit of the leaver is gone from the world and from every planet's and player's list.
	void ExpectLeaverUnitsGone(FMachine& Machine)
	{
		SCOPED_TRACE(Machine.GetName());
		const AOrvalis_GameState* State = GameStateOf<AOrvalis_GameState>(Machine);
		ASSERT_NE(State, nullptr);
		int32 Units = 0;
		for (AActor* Actor : Machine.GetWorld()->GetActors())
		{
			if (const AUnit* Unit = Cast<AUnit>(Actor))
			{
				EXPECT_NE(Unit->OwningPlayerID, Leaver);
				++Units;
			}
			if (const AOrvalis_PlayerState* PlayerState = Cast<AOrvalis_PlayerState>(Actor))
			{
				EXPECT_NE(PlayerState->PlayerId, Leaver);
				for (const TArray<AUnit*>* List :
					{&PlayerState->OwningUnits, &PlayerState->VisibleUnits, &PlayerState->DiscoveredUnits})
				{
					for (const AUnit* Unit : *List)
					{
						EXPECT_TRUE(Unit && Unit->OwningPlayerID != Leaver) << PlayerState->GetName();
					}
				}
			}
		}
		EXPECT_EQ(Units, NumClients * StartingFleet);
		for (const APlanet* Planet : State->Planets)
		{
			for (const TArray<AActor*>* List : {&Planet->OrbitingUnits, &Planet->DockedUnits})
			{
				for (const AActor* Actor : *List)
				{
					const AUnit* Unit = Cast<AUnit>(Actor);
					EXPECT_TRUE(Unit && Unit->OwningPlayerID != Leaver) << Planet->GetName();
				}
			}
		}
	}

	// Lists that other players keep of the leaver's units: a docked structure and a unit the host has found.
	void TieLeaverUnitsIntoOtherLists()
	{
		const TArray<AUnit*>& Fleet = ServerPlayerState(Leaver)->OwningUnits;
		for (AUnit* Unit : Fleet)
		{
			if (Unit->Type == UnitType::Type_Refinery)
			{
				Unit->DockToPlanet(FName("Struct1"));
			}
		}
		ServerPlayerState(0)->DiscoveredUnits.Add(Fleet[0]);
		ServerPlayerState(0)->VisibleUnits.Add(Fleet[0]);
		// The dock reaches every machine before anything else happens.
		const int32 Home = ServerPlayerState(Leaver)->HomePlanet;
		ASSERT_TRUE(Session.PumpUntil([&] {
			for (int32 Client = 0; Client < NumClients; ++Client)
			{
				const APlanet* Planet = PlanetOn(Session.GetClient(Client), Home);
				if (!Planet || Planet->DockedUnits.Num() != 1)
				{
					return false;
				}
			}
			return true;
		}));
	}

	static const APlanet* PlanetOn(FMachine& Machine, int32 Id)
	{
		const AOrvalis_GameState* State = GameStateOf<AOrvalis_GameState>(Machine);
		for (const APlanet* Planet : State ? State->Planets : TArray<APlanet*>())
		{
			if (Planet && Planet->ID == Id)
			{
				return Planet;
			}
		}
		return nullptr;
	}

	bool TheMatchIsOverOnEveryRemainingMachine()
	{
		if (!Session.GetHost().GetLog().Contains("the match is over"))
		{
			return false;
		}
		for (int32 Player = 1; Player <= NumClients; ++Player)
		{
			if (Stays(Player) && !Session.GetClient(Player - 1).GetLog().Contains("the match is over"))
			{
				return false;
			}
		}
		return true;
	}

	FGameTestSession Session;
	AOrvalis_GameMode* GameMode = nullptr;
	AOrvalis_GameState* ServerState = nullptr;
	// By player id, each client's own controller on its machine; none for the host and for the leaver once gone.
	std::vector<AMousePlayerController*> ClientControllers;
	bool bLeft = false;
};

class DepartureInEveryPhase : public DepartureTest, public ::testing::WithParamInterface<int32>
{
};

TEST_P(DepartureInEveryPhase, TheOthersFinishTheMatchWithoutHim)
{
	const int32 PhaseOfDeparture = GetParam();
	TieLeaverUnitsIntoOtherLists();
	while (ServerState->CurrentPhase != PhaseOfDeparture)
	{
		PlayOnePhase();
	}
	// The players after him are ready and wait for the host only, whose readiness is still outstanding.
	ClientControllers[1]->NextPhase(1, true);
	ClientControllers[3]->NextPhase(3, true);
	ASSERT_TRUE(Session.PumpUntil([&] { return ServerState->PhasePlayerNum == 2; }));
	EXPECT_TRUE(Session.GetHost().GetLog().Contains(
		"round 1, phase " + std::to_string(PhaseOfDeparture) + " waits for players 0, 2"));

	Session.GetHost().GetLog().ClearHistory();
	KillLeaver();
	EXPECT_EQ(ServerState->CurrentPhase, PhaseOfDeparture);
	EXPECT_EQ(ServerState->PlayerPhaseCompleted, (TArray<bool>{false, true, true, true}));
	EXPECT_EQ(ServerState->PlayerControlNum, NumClients + 1);
	EXPECT_TRUE(Session.GetHost().GetLog().Contains(
		"round 1, phase " + std::to_string(PhaseOfDeparture) + " waits for players 0"));
	ExpectLeaverUnitsGone(Session.GetHost());

	ServerController(0)->NextPhase(0, true);
	EXPECT_NE(ServerState->CurrentPhase, PhaseOfDeparture);
	AwaitTheNewPhase();
	// The others keep their ids; his flag stays set from phase to phase.
	EXPECT_EQ(ServerState->PlayerPhaseCompleted, (TArray<bool>{false, false, true, false}));
	EXPECT_EQ(ServerPlayerState(3)->PlayerId, 3);

	while (ServerState->CurrentRound <= 20)
	{
		PlayOnePhase();
		if (HasFatalFailure())
		{
			return;
		}
	}
	EXPECT_TRUE(Session.PumpUntil([&] { return TheMatchIsOverOnEveryRemainingMachine(); }));
	ExpectLeaverUnitsGone(Session.GetHost());
	ExpectLeaverUnitsGone(Session.GetClient(0));
	ExpectLeaverUnitsGone(Session.GetClient(2));
}
INSTANTIATE_TEST_SUITE_P(Phases, DepartureInEveryPhase, ::testing::Values(1, 2, 3, 4, 5));

TEST_F(DepartureTest, LeavingLastEndsThePhaseTheOthersWereReadyFor)
{
	ClientControllers[1]->NextPhase(1, true);
	ClientControllers[3]->NextPhase(3, true);
	ASSERT_TRUE(Session.PumpUntil([&] { return ServerState->PhasePlayerNum == 2; }));
	ServerController(0)->NextPhase(0, true);
	EXPECT_EQ(ServerState->CurrentPhase, 1);

	KillLeaver();
	EXPECT_EQ(ServerState->CurrentPhase, 2);
	EXPECT_EQ(ServerState->PlayerPhaseCompleted, (TArray<bool>{false, false, true, false}));
	EXPECT_TRUE(Session.PumpUntil([&] { return EveryRemainingClientSees(1, 2); }));
}

TEST_F(DepartureTest, NeitherALaterLoginNorAReadyCallMakesHimHoldUpAPhase)
{
	KillLeaver();
	// Content may still name him; a new player's login copies the flags again.
	ServerState->PhaseReadyPlayer(Leaver, false);
	EXPECT_TRUE(ServerState->PlayerPhaseCompleted[Leaver]);
	Session.AddClient();
	ASSERT_TRUE(Session.PumpUntil([&] { return GameMode->PlayerControllerList.Num() == NumClients + 2; }));
	EXPECT_EQ(ServerState->PlayerPhaseCompleted, (TArray<bool>{false, false, true, false, false}));
	EXPECT_EQ(ServerState->PlayerControlStateList[Leaver], nullptr);
	auto* LateController = Cast<AMousePlayerController>(GameMode->PlayerControllerList[NumClients + 1]);
	ASSERT_TRUE(LateController && LateController->MyPlayerState);
	EXPECT_EQ(LateController->MyPlayerState->PlayerId, NumClients + 1);

	for (const int32 Player : {0, 1, 3, 4})
	{
		ServerController(Player)->NextPhase(Player, true);
	}
	EXPECT_EQ(ServerState->CurrentPhase, 2);
}
}
