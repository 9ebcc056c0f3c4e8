#pragma once

#include "engine/framework/GameStateBase.h"
#include "engine/object/Enum.h"

class AHyperroute;
class APlanet;
class APlayerController;

// The phase as the player controller reads it: CurrentPhase minus one.
DECLARE_ENUM(PhaseType, Type_1, Type_2, Type_3, Type_4, Type_5)

// The turn flow of a match: phases and rounds, readiness, the end of the match. The server decides; every
// property replicates to every client.
class AOrvalis_GameState : public AGameStateBase
{
	DECLARE_CLASS(AOrvalis_GameState, AGameStateBase)
public:
	AOrvalis_GameState();

	void BeginPlay() override;
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// Server: records a player's readiness and begins the next phase once every listed player is ready (at once
	// while at most one player is listed, and for an id outside the flags).
	void PhaseReadyPlayer(int32 ID, bool bReady);
	// Server: a player left the match. He counts as ready from now on (his id keeps its place in the lists), his
	// entry is emptied, and the phase ends at once when he was the last one it waited for.
	void PlayerLeft(int32 ID, const APlayerController* Controller);
	bool HasLeft(int32 ID) const { return DepartedPlayerIDs.Contains(ID); }

	// Remote calls: Server_NextPhaseBegin runs on the server only (a client's call is dropped, the game state being
	// nobody's), Net_EndGameFinal on the server and every client.
	void Server_NextPhaseBegin();
	void Net_EndGameFinal();

	// Replication callback of CurrentPhase, on clients: each machine resolves the phase that has begun for its own
	// player.
	void OnRep_Visibility();

	// Content events.
	void EndGameFinal();
	void PauseMenu();

	TArray<APlanet*> Planets;
	TArray<AHyperroute*> Hyperroutes;
	PhaseType Phase = PhaseType::Type_1;
	int32 CurrentPhase = 1;
	int32 CurrentRound = 1;
	// Players logged in, as the game mode last copied them; 0 while the host plays alone.
	int32 PlayerControlNum = 0;
	// True flags counted by the last ready call that counted.
	int32 PhasePlayerNum = 0;
	// The player who last declared readiness.
	int32 PlayerID = 0;
	// Ready flags by player id.
	TArray<bool> PlayerPhaseCompleted;
	// The players' controllers in login order; on a client only its own arrives, the others read null.
	TArray<APlayerController*> PlayerControlStateList;
	int32 Minutes = 2;
	int32 Seconds = 0;

protected:
	void Server_NextPhaseBegin_Implementation();
	bool Server_NextPhaseBegin_Validate();
	void Net_EndGameFinal_Implementation();
	bool Net_EndGameFinal_Validate();

private:
	// The step within a round; false when it ended the match.
	bool AdvancePhaseWithinRound();
	// The step to a new round; false when it ended the match.
	bool AdvanceRound();
	void PayRoundIncome();
	// Counts the ready flags and begins the next phase when every listed player is ready; else logs whom it waits for.
	void EndPhaseWhenEveryoneIsReady();
	void ClearReadyFlags();
	void ResolvePhaseForHost();

	// Server only: the ids of the players who left; their flags stay true.
	TArray<int32> DepartedPlayerIDs;
};
