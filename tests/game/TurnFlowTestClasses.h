#pragma once

// Content stand-ins that count what the turn flow does to them: the calls that resolve a phase, the income steps,
// the readiness sound and the end of the match. Each object counts for itself, so every machine keeps its own.

#include "content/BP_MousePlayerController.h"
#include "content/BP_OrvalisGameMode.h"
#include "game/BP_Orvalis_GameState.h"

// Played with ATurnFlowTestGameMode.
inline constexpr const char* TurnFlowTestMap = "/Game/Maps/TurnFlowTest";

class ATurnFlowTestController : public ABP_MousePlayerController
{
	DECLARE_CLASS(ATurnFlowTestController, ABP_MousePlayerController)
public:
	void GenerateResources() override { ++IncomeSteps; }
	void OnPlayNextPhaseSound(bool bSetReady) { ReadySounds.Add(bSetReady); }

	int32 ClientResolutions = 0;
	int32 ServerResolutions = 0;
	int32 IncomeSteps = 0;
	TArray<bool> ReadySounds;

protected:
	void Client_VisibilityChange_Implementation() override { ++ClientResolutions; }
	void Server_VisibilityChange_Implementation() override { ++ServerResolutions; }
};

class ATurnFlowTestGameState : public ABP_Orvalis_GameState
{
	DECLARE_CLASS(ATurnFlowTestGameState, ABP_Orvalis_GameState)
public:
	void OnEndGameFinal() { ++EndGameFinals; }

	int32 EndGameFinals = 0;
};

class ATurnFlowTestGameMode : public ABP_OrvalisGameMode
{
	DECLARE_CLASS(ATurnFlowTestGameMode, ABP_OrvalisGameMode)
public:
	ATurnFlowTestGameMode();
};
