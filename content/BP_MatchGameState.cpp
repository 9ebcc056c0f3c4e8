/*
 * Logs the round and the phase when either differs from what was last logged, and logs the end of
 * the match. DescribeClass ties the two handlers to the events they implement, and the tick
 * handler keeps the last logged pair so that unchanged frames return early.
 */
#include "content/BP_MatchGameState.h"

#include "content_types/StateName.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ABP_MatchGameState, "/Game/Blueprints")

void ABP_MatchGameState::DescribeClass(TClassBuilder<ABP_MatchGameState>& Class)
{
	Class.Implements("ReceiveTick", &ABP_MatchGameState::OnTick)
		.Implements("EndGameFinal", &ABP_MatchGameState::OnEndGameFinal);
}

ABP_MatchGameState::ABP_MatchGameState()
{
	PrimaryActorTick.bCanEverTick = true;
}

void ABP_MatchGameState::OnTick(float DeltaSeconds)
{
	if (CurrentRound == ShownRound && CurrentPhase == ShownPhase)
	{
		return;
	}
	ShownRound = CurrentRound;
	ShownPhase = CurrentPhase;
	const FStateName Names;
	const FText* PhaseNames[] = {
		&Names.Phase1Name, &Names.Phase2Name, &Names.Phase3Name, &Names.Phase4Name, &Names.Phase5Name};
	// Phases count from 1 but the array from 0: phase 3 reads PhaseNames[2], and phase 0 or 6
	// gives "?".
	const FString Name =
		CurrentPhase >= 1 && CurrentPhase <= 5 ? PhaseNames[CurrentPhase - 1]->ToString() : FString("?");
	GetLog().Log("round {}, phase {}: {}", CurrentRound, CurrentPhase, Name);
}

void ABP_MatchGameState::OnEndGameFinal()
{
	GetLog().Log("the match is over (round {}, phase {})", CurrentRound, CurrentPhase);
}
