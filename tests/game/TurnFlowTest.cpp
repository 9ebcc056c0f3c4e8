// The turn flow on the server: phase and round steps, readiness, income, the units check and the end of the match.
// The host plays alone here; listed players are added as the game mode adds them.

#include "GameTestFixture.h"
#include "TurnFlowTestClasses.h"

#include "engine/framework/GameModeBase.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Runs the server side in one process with no client machine. SetUp keeps raw pointers to the
// host's game state, game mode and first controller. They belong to the world inside Session, so a
// test must not use them after loading another map. Nothing pumps a network here: each call takes
// effect before it returns, and the expectations can follow at once.
class TurnFlowHost : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Session.StartHost(TurnFlowTestMap);
		State = GameStateOf<ATurnFlowTestGameState>(Session.GetHost());
		GameMode = GameModeOf<AOrvalis_GameMode>(Session.GetHost());
		Host = FirstPlayerControllerOf<ATurnFlowTestController>(Session.GetHost());
		ASSERT_NE(State, nullptr);
		ASSERT_NE(GameMode, nullptr);
		ASSERT_NE(Host, nullptr);
	}

	// A second player logs in on the server, as a client's login does; the game state then lists every player.
	ATurnFlowTestController* LogInPlayer()
	{
		FString Error;
		// The login takes the place of a connecting client's, so the new controller lives on the
		// server and has no machine of its own behind it.
		auto* Player = Cast<ATurnFlowTestController>(GameMode->Login(nullptr, Error));
		GameMode->PostLogin(Player);
		return Player;
	}

	// Puts a unit in the player's own list, which the units check of a phase step reads. Once a
	// guest is listed, a test that wants the match to go on past a step within a round needs a
	// unit for both players. A failed assertion in here leaves this helper, not the calling test.
	void GiveUnit(ATurnFlowTestController* Player)
	{
		AUnit* Unit = Session.GetHost().GetWorld()->SpawnActor<AUnit>();
		ASSERT_NE(Unit, nullptr);
		Player->MyPlayerState->OwningUnits.Add(Unit);
	}

	// Steps the phase directly, past the readiness count that PhaseReadyPlayer applies.
	void Step() { State->Server_NextPhaseBegin(); }

	FGameTestSession Session;
	ATurnFlowTestGameState* State = nullptr;
	AOrvalis_GameMode* GameMode = nullptr;
	ATurnFlowTestController* Host = nullptr;
};

// What the state should hold after one step. IncomeSteps is a running total, because the
// controllers' counters are not reset between steps.
struct FPhaseStep
{
	int32 Round;
	int32 Phase;
	PhaseType HudPhase;
	int32 IncomeSteps;
};

TEST_F(TurnFlowHost, FivePhasesMakeARoundAndTheRoundStepPaysIncome)
{
	ATurnFlowTestController* Guest = LogInPlayer();
	GiveUnit(Host);
	GiveUnit(Guest);
	// The match starts at round 1, phase 1. The fifth step wraps phase 5 to 1, raises the round to
	// 2 and pays once; the sixth moves to phase 2 and leaves the total at 1.
	const std::vector<FPhaseStep> Expected = {
		{1, 2, PhaseType::Type_2, 0},
		{1, 3, PhaseType::Type_3, 0},
		{1, 4, PhaseType::Type_4, 0},
		{1, 5, PhaseType::Type_5, 0},
		{2, 1, PhaseType::Type_1, 1},
		{2, 2, PhaseType::Type_2, 1},
	};
	for (size_t Index = 0; Index < Expected.size(); ++Index)
	{
		SCOPED_TRACE(testing::Message() << "step " << Index + 1);
		// An odd remaining time before each step shows that the step itself sets the timer back to
		// 2:00.
		State->Minutes = 0;
		State->Seconds = 17;
		Step();
		EXPECT_EQ(State->CurrentRound, Expected[Index].Round);
		EXPECT_EQ(State->CurrentPhase, Expected[Index].Phase);
		EXPECT_EQ(State->Phase, Expected[Index].HudPhase);
		EXPECT_EQ(Host->IncomeSteps, Expected[Index].IncomeSteps);
		EXPECT_EQ(Guest->IncomeSteps, Expected[Index].IncomeSteps);
		EXPECT_EQ(State->Minutes, 2);
		EXPECT_EQ(State->Seconds, 0);
		// The host resolves his own phase; the guest's machine resolves his.
		EXPECT_EQ(Host->ServerResolutions, static_cast<int32>(Index + 1));
		EXPECT_EQ(Guest->ServerResolutions, 0);
	}
	EXPECT_EQ(State->EndGameFinals, 0);
}

TEST_F(TurnFlowHost, HostAlonePlaysWithoutUnitsAndIsPaidThroughTheGameModesList)
{
	// With an empty list the units check has nobody to examine, so the host's lack of units cannot
	// end the match.
	ASSERT_TRUE(State->PlayerControlStateList.IsEmpty());
	ASSERT_TRUE(Host->MyPlayerState->OwningUnits.IsEmpty());
	// A lone host needs no readiness: each call steps the phase although it passes false. Five
	// calls lead from round 1, phase 1 to round 2, phase 1, which includes one round step and so
	// one payment.
	for (int32 Call = 0; Call < 5; ++Call)
	{
		Host->NextPhase(0, false);
	}
	EXPECT_EQ(State->CurrentRound, 2);
	EXPECT_EQ(State->CurrentPhase, 1);
	EXPECT_EQ(State->EndGameFinals, 0);
	EXPECT_EQ(Host->IncomeSteps, 1);
	EXPECT_EQ(State->PlayerPhaseCompleted, (TArray<bool>{false}));
}

// One starting position and the calls made on it. The length of Flags and PlayerControlNum are set
// separately, so a case can have more flags than players. ExpectedPhasePlayerNum is the count left
// after the last call; a step clears flags but not this count.
struct FReadyCase
{
	const char* Name;
	int32 PlayerControlNum;
	TArray<bool> Flags;
	std::vector<std::pair<int32, bool>> Calls;
	int32 ExpectedSteps;
	int32 ExpectedPhasePlayerNum;
	TArray<bool> ExpectedFlags;
};

TEST_F(TurnFlowHost, ReadyCallsEndThePhaseWhenEveryListedPlayerIsReady)
{
	constexpr bool Y = true;
	constexpr bool N = false;
	// With at most one player a call steps at once and leaves the flags alone, so {Y} stays {Y}
	// even after a false. With more, the call writes its flag, recounts the true ones and steps
	// when the count equals the number of players. An id outside the flags, such as 5 or -1, steps
	// as well. Clearing covers as many flags as there are players: in the last case flags 0 and 2
	// make 2 of 2, then flags 0 and 1 are cleared and flag 2 stays set.
	const std::vector<FReadyCase> Cases = {
		{"host alone, not ready", 0, {N}, {{0, false}}, 1, 0, {N}},
		{"one player, flags untouched", 1, {Y}, {{0, false}}, 1, 0, {Y}},
		{"first of two", 2, {N, N}, {{0, true}}, 0, 1, {Y, N}},
		{"both of two", 2, {N, N}, {{0, true}, {1, true}}, 1, 2, {N, N}},
		{"ready taken back", 2, {N, N}, {{0, true}, {0, false}}, 0, 0, {N, N}},
		{"id beyond the flags", 2, {Y, N}, {{5, false}}, 1, 0, {N, N}},
		{"negative id", 2, {N, Y}, {{-1, true}}, 1, 0, {N, N}},
		{"a player who left stays unready", 3, {N, N, N}, {{0, true}, {1, true}}, 0, 2, {Y, Y, N}},
		{"flags beyond the players are counted", 2, {N, N, Y}, {{0, true}}, 1, 2, {N, N, Y}},
	};
	for (const FReadyCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Each case counts its steps from phase 1. PhasePlayerNum is carried over from the case
		// before, so "ready taken back" starts with 2 and reaches 0 only because the count is
		// built anew.
		State->CurrentRound = 1;
		State->CurrentPhase = 1;
		State->PlayerControlNum = Case.PlayerControlNum;
		State->PlayerPhaseCompleted = Case.Flags;
		for (const auto& [ID, bReady] : Case.Calls)
		{
			State->PhaseReadyPlayer(ID, bReady);
		}
		EXPECT_EQ(State->CurrentPhase, 1 + Case.ExpectedSteps);
		EXPECT_EQ(State->PhasePlayerNum, Case.ExpectedPhasePlayerNum);
		EXPECT_EQ(State->PlayerPhaseCompleted, Case.ExpectedFlags);
	}
}

TEST_F(TurnFlowHost, FlagsAreClearedOnlyAfterTheHostsResolutionReturned)
{
	// The host's resolution sees the flags of the phase that has just ended.
	State->PlayerControlNum = 2;
	State->PlayerPhaseCompleted = {false, false};
	State->PhaseReadyPlayer(0, true);
	// The first call made 1 of 2 ready and must not step. Zeroing the counter here leaves the next
	// expectation to the second call alone.
	Host->ServerResolutions = 0;
	State->PhaseReadyPlayer(1, true);
	EXPECT_EQ(Host->ServerResolutions, 1);
	EXPECT_EQ(State->PlayerPhaseCompleted, (TArray<bool>{false, false}));
}

// A position before one step and the outcome after it. The host has a unit in every case, so
// bGuestHasUnits alone decides the units check.
struct FEndCase
{
	const char* Name;
	int32 Round;
	int32 Phase;
	bool bGuestHasUnits;
	bool bEnds;
	int32 ExpectedRound;
	int32 ExpectedPhase;
	int32 ExpectedIncomeSteps;
};

TEST_F(TurnFlowHost, TheMatchEndsAfterRoundTwentyOrAtAPhaseStepWithAPlayerWithoutUnits)
{
	ATurnFlowTestController* Guest = LogInPlayer();
	GiveUnit(Host);
	// A step within a round checks the units; a step into a new round compares that round with the
	// limit of twenty instead. Round 7, phase 2 therefore ends at phase 3 when the guest has no
	// units, while phase 5 moves on to round 8 and pays. Round 20, phase 5 becomes round 21, phase
	// 1 and ends without income.
	const std::vector<FEndCase> Cases = {
		{"step within a round, a player without units", 7, 2, false, true, 7, 3, 0},
		{"round step, a player without units: no check, income", 7, 5, false, false, 8, 1, 1},
		{"round twenty is over", 20, 5, true, true, 21, 1, 0},
		{"past the end, every round step ends it again", 21, 5, true, true, 22, 1, 0},
		{"past the end, steps within a round go on", 21, 1, true, false, 21, 2, 0},
		{"step within round twenty", 20, 4, true, false, 20, 5, 0},
	};
	for (const FEndCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Guest->MyPlayerState->OwningUnits.Empty();
		if (Case.bGuestHasUnits)
		{
			GiveUnit(Guest);
		}
		State->CurrentRound = Case.Round;
		State->CurrentPhase = Case.Phase;
		// PhaseType counts from zero and CurrentPhase from one, hence the subtraction.
		State->Phase = static_cast<PhaseType>(Case.Phase - 1);
		// 1:30 differs from the 2:00 of a fresh phase, so an untouched timer can be told from a
		// reset one.
		State->Minutes = 1;
		State->Seconds = 30;
		State->EndGameFinals = 0;
		Host->IncomeSteps = 0;
		Guest->IncomeSteps = 0;
		Host->ServerResolutions = 0;

		Step();

		EXPECT_EQ(State->CurrentRound, Case.ExpectedRound);
		EXPECT_EQ(State->CurrentPhase, Case.ExpectedPhase);
		EXPECT_EQ(State->EndGameFinals, Case.bEnds ? 1 : 0);
		EXPECT_EQ(Host->IncomeSteps, Case.ExpectedIncomeSteps);
		EXPECT_EQ(Guest->IncomeSteps, Case.ExpectedIncomeSteps);
		// A step that ends the match leaves the timer and Phase and skips the host's resolution.
		EXPECT_EQ(State->Phase, static_cast<PhaseType>((Case.bEnds ? Case.Phase : Case.ExpectedPhase) - 1));
		EXPECT_EQ(State->Minutes, Case.bEnds ? 1 : 2);
		EXPECT_EQ(State->Seconds, Case.bEnds ? 30 : 0);
		EXPECT_EQ(Host->ServerResolutions, Case.bEnds ? 0 : 1);
	}
}

TEST_F(TurnFlowHost, PhasesWrittenByContentOutsideOneToFive)
{
	// Any phase from 5 upwards makes a round step, so 7 leads to round 2, phase 1 just as 5 does.
	// Lower values are simply raised by one: 0 becomes 1 and -3 becomes -2, both still in round 1.
	const std::vector<std::pair<int32, std::pair<int32, int32>>> Cases = {
		{7, {2, 1}},
		{5, {2, 1}},
		{0, {1, 1}},
		{-3, {1, -2}},
	};
	for (const auto& [Written, Expected] : Cases)
	{
		SCOPED_TRACE(Written);
		State->CurrentRound = 1;
		State->CurrentPhase = Written;
		Step();
		EXPECT_EQ(State->CurrentRound, Expected.first);
		EXPECT_EQ(State->CurrentPhase, Expected.second);
	}
}

TEST_F(TurnFlowHost, NullEntriesAndForeignControllersAreSkipped)
{
	GiveUnit(Host);
	APlayerController* Plain = Session.GetHost().GetWorld()->SpawnActor<APlayerController>();
	// The host stands last, so he is reached only if the walk goes on past the null entry and the
	// plain controller.
	State->PlayerControlStateList = {nullptr, Plain, Host};
	State->PlayerControlNum = 3;
	// Starting at phase 5 makes the first step the one that pays income and the second the one
	// that checks units. Neither of the first two entries may count there as a player without
	// units.
	State->CurrentPhase = 5;
	Step();
	EXPECT_EQ(State->CurrentRound, 2);
	EXPECT_EQ(Host->IncomeSteps, 1);
	Step();
	EXPECT_EQ(State->CurrentPhase, 2);
	EXPECT_EQ(State->EndGameFinals, 0);

	// Called by hand to run the resolution a client makes when new values arrive; here it has to
	// find the host in the same mixed list.
	State->OnRep_Visibility();
	EXPECT_EQ(Host->ClientResolutions, 1);
}

TEST_F(TurnFlowHost, DeclaringReadinessNamesTheDeclaringPlayerAndPlaysTheSound)
{
	ATurnFlowTestController* Guest = LogInPlayer();
	ASSERT_EQ(Guest->MyPlayerState->PlayerId, 1);
	// A value no player has, so the later 1 must come from the call.
	State->PlayerID = 9;
	// The parameter is passed on; the game state records the declaring controller's own id.
	Guest->NextPhase(0, true);
	EXPECT_EQ(State->PlayerID, 1);
	EXPECT_EQ(State->PlayerPhaseCompleted, (TArray<bool>{true, false}));
	EXPECT_EQ(Guest->ReadySounds, (TArray<bool>{true}));
	EXPECT_EQ(State->CurrentPhase, 1);

	// Without a player state the call has to stop before the sound and before the flag. Had it
	// gone through, flag 1 would have made both players ready, and the step would have cleared the
	// flags.
	Host->MyPlayerState = nullptr;
	Host->NextPhase(1, true);
	EXPECT_TRUE(Host->ReadySounds.IsEmpty());
	EXPECT_EQ(State->PlayerPhaseCompleted, (TArray<bool>{true, false}));
}

TEST_F(TurnFlowHost, TheSkipKeyAdvancesOnEveryMapButTheMainMenu)
{
	// The menu's name is compared whole and with its case: the lower-case spelling and the name
	// with a 2 appended both advance from phase 1 to 2.
	const std::vector<std::pair<const char*, int32>> Cases = {
		{"TurnFlowTest", 2},
		{"LevelMainMenu", 1},
		{"levelmainmenu", 2},
		{"LevelMainMenu2", 2},
	};
	for (const auto& [MapName, ExpectedPhase] : Cases)
	{
		SCOPED_TRACE(MapName);
		// Renames the running world without loading a map, so State and Host stay valid through
		// the loop.
		Session.GetHost().GetWorld()->SetMapName(MapName);
		State->CurrentPhase = 1;
		Host->SkipPhase();
		EXPECT_EQ(State->CurrentPhase, ExpectedPhase);
	}
}
}
