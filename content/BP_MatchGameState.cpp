#include "content/BP_MatchGameState.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ABP_MatchGameState, "/Game/Blueprints")

void ABP_MatchGameState::DescribeClass(TClassBuilder<ABP_MatchGameState>& Class)
{
	Class.Implements("EndGameFinal", &ABP_MatchGameState::OnEndGameFinal);
}

void ABP_MatchGameState::OnEndGameFinal()
{
	GetLog().Log("the match is over (round {}, phase {})", CurrentRound, CurrentPhase);
}
