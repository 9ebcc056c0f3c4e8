// The turn flow across machines: a listen server with two clients in one process, each player declaring
// readiness from his own controller, phases resolved on every machine for its own player, the end of the match
// on every machine.

#include "GameTestFixture.h"
#include "TurnFlowTestClasses.h"

#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32 NumClients = 2;

// Run over a network that delivers at the next poll and over one that holds every message back a few polls.
class TurnFlowMatch : public ::testing::TestWithParam<int32>
{
protected:
	TurnFlowMatch() : Session(FInProcessNetworkSettings{GetParam(), 0.0f, 1}) {}

	void SetUp() override
	{
		FMachine& Host = Session.StartHost(std::string(TurnFlowTestMap) + "?listen");
		if (!Session.IsHostListening())
		{
			GTEST_SKIP() << "this build has no network driver";
		}
		ServerState = GameStateOf<ATurnFlowTestGameState>(Host);
		GameMode = GameModeOf<AOrvalis_GameMode>(Host);
		ASSERT_TRUE(ServerState && GameMode);
		for (int32 Client = 0; Client < NumClients; ++Client)
		{
			Session.AddClient();
			ASSERT_TRUE(Session.PumpUntil([&] { return GameMode->PlayerControllerList.Num() == Client + 2; }));
		}
		for (int32 Player = 0; Player <= NumClients; ++Player)
		{
			auto* Controller = Cast<ATurnFlowTestController>(GameMode->PlayerControllerList[Player]);
			ASSERT_TRUE(Controller && Controller->MyPlayerState);
			ServerControllers.push_back(Controller);
			// The match ends at a phase step while a player owns no units.
			Controller->MyPlayerState->OwningUnits.Add(Host.GetWorld()->SpawnActor<AUnit>());
		}
		ASSERT_TRUE(Session.PumpUntil([&] { return FindClientsOwnControllers(); }));
	}

	// Each client's own controller, once it knows its game state and player state.
	bool FindClientsOwnControllers()
	{
		ClientControllers.clear();
		ClientStates.clear();
		for (size_t Client = 0; Client < Session.NumClients(); ++Client)
		{
			auto* Own = FirstPlayerControllerOf<ATurnFlowTestController>(Session.GetClient(Client));
			auto* State = GameStateOf<ATurnFlowTestGameState>(Session.GetClient(Client));
			if (!Own || !Own->GameState || !Own->MyPlayerState || !State)
			{
				return false;
			}
			ClientControllers.push_back(Own);
			ClientStates.push_back(State);
		}
		return true;
	}

	ATurnFlowTestController* HostController() const { return ServerControllers[0]; }

	bool EveryClientSees(int32 Round, int32 Phase) const
	{
		for (const ATurnFlowTestGameState* State : ClientStates)
		{
			if (State->CurrentRound != Round || State->CurrentPhase != Phase)
			{
				return false;
			}
		}
		return true;
	}

	FGameTestSession Session;
	ATurnFlowTestGameState* ServerState = nullptr;
	AOrvalis_GameMode* GameMode = nullptr;
	// On the server, by player id: the host's controller first.
	std::vector<ATurnFlowTestController*> ServerControllers;
	// On each client, its own.
	std::vector<ATurnFlowTestController*> ClientControllers;
	std::vector<ATurnFlowTestGameState*> ClientStates;
};

TEST_P(TurnFlowMatch, EachMachineResolvesTheNewPhaseForItsOwnPlayer)
{
	for (size_t Client = 0; Client < ClientControllers.size(); ++Client)
	{
		// A client holds only its own controller; the others' entries read null.
		TArray<APlayerController*> Expected = {nullptr, nullptr, nullptr};
		Expected[int32(Client) + 1] = ClientControllers[Client];
		EXPECT_EQ(ClientStates[Client]->PlayerControlStateList, Expected);
	}
	HostController()->SkipPhase();
	ASSERT_TRUE(Session.PumpUntil([&] { return EveryClientSees(1, 2); }));
	Session.Pump(10);

	EXPECT_EQ(HostController()->ServerResolutions, 1);
	EXPECT_EQ(HostController()->ClientResolutions, 0);
	for (size_t Client = 0; Client < ClientControllers.size(); ++Client)
	{
		SCOPED_TRACE(Client);
		EXPECT_EQ(ClientControllers[Client]->ClientResolutions, 1);
		EXPECT_EQ(ClientControllers[Client]->ServerResolutions, 0);
		EXPECT_EQ(ServerControllers[Client + 1]->ClientResolutions, 0);
		EXPECT_EQ(ServerControllers[Client + 1]->ServerResolutions, 0);
	}
}

TEST_P(TurnFlowMatch, TheEndOfTheMatchReachesEveryMachine)
{
	ServerState->CurrentRound = 20;
	ServerState->CurrentPhase = 5;
	HostController()->SkipPhase();
	EXPECT_EQ(ServerState->EndGameFinals, 1);
	ASSERT_TRUE(Session.PumpUntil([&] {
		for (const ATurnFlowTestGameState* State : ClientStates)
		{
			if (State->EndGameFinals != 1)
			{
				return false;
			}
		}
		return true;
	}));
	// The multicast and the new values travel apart; both arrive.
	EXPECT_TRUE(Session.PumpUntil([&] { return EveryClientSees(21, 1); }));
	Session.Pump(10);
	for (const ATurnFlowTestGameState* State : ClientStates)
	{
		EXPECT_EQ(State->EndGameFinals, 1);
	}
}

TEST_P(TurnFlowMatch, ClientsReadinessReachesTheServerThroughTheirControllers)
{
	ClientControllers[0]->NextPhase(1, true);
	ASSERT_TRUE(Session.PumpUntil([&] {
		return ServerState->PlayerPhaseCompleted == TArray<bool>{false, true, false};
	}));
	EXPECT_EQ(ServerState->PlayerID, 1);
	EXPECT_EQ(ServerState->PhasePlayerNum, 1);
	// The sound plays on the client and on the server's copy of his controller.
	EXPECT_EQ(ClientControllers[0]->ReadySounds, (TArray<bool>{true}));
	EXPECT_EQ(ServerControllers[1]->ReadySounds, (TArray<bool>{true}));
	// A client cannot skip: the game state is nobody's connection's.
	ClientControllers[1]->SkipPhase();
	Session.Pump(30);
	EXPECT_EQ(ServerState->CurrentPhase, 1);
}

TEST_P(TurnFlowMatch, AWholeMatchOfReadyCallsEndsAfterRoundTwenty)
{
	constexpr int32 PhasesPerRound = 5;
	constexpr int32 Rounds = 20;
	for (int32 Step = 1; Step <= PhasesPerRound * Rounds; ++Step)
	{
		SCOPED_TRACE(testing::Message() << "step " << Step);
		const int32 ExpectedRound = Step / PhasesPerRound + 1;
		const int32 ExpectedPhase = Step % PhasesPerRound + 1;
		for (size_t Client = 0; Client < ClientControllers.size(); ++Client)
		{
			ClientControllers[Client]->NextPhase(int32(Client) + 1, true);
		}
		ASSERT_TRUE(Session.PumpUntil([&] { return ServerState->PhasePlayerNum == NumClients; }));
		EXPECT_EQ(ServerState->CurrentPhase, (Step - 1) % PhasesPerRound + 1);
		HostController()->NextPhase(0, true);
		ASSERT_EQ(ServerState->CurrentRound, ExpectedRound);
		ASSERT_EQ(ServerState->CurrentPhase, ExpectedPhase);
		ASSERT_TRUE(Session.PumpUntil([&] { return EveryClientSees(ExpectedRound, ExpectedPhase); }));
	}
	Session.Pump(10);

	const int32 Steps = PhasesPerRound * Rounds;
	const int32 PaidRounds = Rounds - 1;
	EXPECT_EQ(ServerState->EndGameFinals, 1);
	EXPECT_EQ(HostController()->ServerResolutions, Steps - 1);
	for (const ATurnFlowTestController* Controller : ServerControllers)
	{
		EXPECT_EQ(Controller->IncomeSteps, PaidRounds);
	}
	for (size_t Client = 0; Client < ClientControllers.size(); ++Client)
	{
		SCOPED_TRACE(Client);
		EXPECT_EQ(ClientStates[Client]->EndGameFinals, 1);
		EXPECT_EQ(ClientControllers[Client]->ClientResolutions, Steps);
		EXPECT_EQ(ClientControllers[Client]->IncomeSteps, 0);
	}
}
INSTANTIATE_TEST_SUITE_P(DelayPolls, TurnFlowMatch, ::testing::Values(0, 3), [](const auto& Info) {
	return Info.param == 0 ? std::string("AtTheNextPoll") : std::to_string(Info.param) + "PollsLate";
});
}
