#pragma once

#include "engine/framework/PlayerController.h"
#include "engine/object/Delegate.h"
#include "engine/object/Enum.h"

class AOrvalisPawn;
class AOrvalis_GameMode;
class AOrvalis_GameState;
class AOrvalis_PlayerState;
class APlanet;
class AUnit;

// The command mode of a player controller.
DECLARE_ENUM(ActionType, Type_Default, Type_Move, Type_Dock, Type_Destroy, Type_ConstructShip, Type_ConstructStruct,
	Type_Sabotage, Type_Discover, Type_Decieve)

// Broadcast when the controller's player state arrives by replication.
using FRepPlayerState = TDynamicMulticastDelegate<>;

// The game's player controller: the player's command state, the references it caches at begin-play, his input,
// and the remote calls through which his orders reach the server.
class AMousePlayerController : public APlayerController
{
	DECLARE_CLASS(AMousePlayerController, APlayerController)
public:
	AMousePlayerController();
	~AMousePlayerController() override;

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void OnRep_PlayerState() override;
	// Binds the game's input actions on the controller's own input component (the parameter is not used).
	virtual void BindPlayerInput(UInputComponent* PlayerInputComponent);

	// Declares the player ready (or not) for the end of the phase; the content calls it.
	void NextPhase(int32 InPlayerID, bool bReady);
	// The host's skip of the phase, whatever the players' readiness; nothing on the main menu.
	void SkipPhase();

	// Adds the round's income to this player's state on the machine where it runs; virtual so that a subclass can
	// watch the income steps of the turn flow.
	virtual void GenerateResources();
	void TravelSoundParticle();

	// Remote calls (send operations).
	void Client_VisibilityChange();
	void Server_VisibilityChange();
	void Server_NextPhase(int32 InPlayerID, bool bReady);

	// Content event.
	void PlayNextPhaseSound(bool bSetReady);

	// Nothing in the game's code reads it; set at begin-play once the camera pawn exists.
	AOrvalisPawn* PlayerPawn = nullptr;
	ActionType Action = ActionType::Type_Default;
	AOrvalis_PlayerState* MyPlayerState = nullptr;
	FRepPlayerState RepPlayerState;
	AUnit* SelectedUnit = nullptr;
	// Null on clients: the game mode lives on the server only.
	AOrvalis_GameMode* GameMode = nullptr;
	AOrvalis_GameState* GameState = nullptr;

	TSubclassOf<AUnit> BomberToSpawn;
	TSubclassOf<AUnit> HunterToSpawn;
	TSubclassOf<AUnit> ScoutToSpawn;
	TSubclassOf<AUnit> DecieverToSpawn;
	TSubclassOf<AUnit> ConstructorToSpawn;
	TSubclassOf<AUnit> WormholegeneratorToSpawn;
	TSubclassOf<AUnit> ShipyardToSpawn;
	TSubclassOf<AUnit> RefineryToSpawn;
	TSubclassOf<AUnit> MaintenanceCenterToSpawn;
	TSubclassOf<AUnit> LandingCraftToSpawn;

protected:
	// Bodies of the remote calls; virtual so that a subclass can watch them.
	virtual void Client_VisibilityChange_Implementation();
	bool Client_VisibilityChange_Validate();
	virtual void Server_VisibilityChange_Implementation();
	bool Server_VisibilityChange_Validate();
	void Server_NextPhase_Implementation(int32 InPlayerID, bool bReady);
	bool Server_NextPhase_Validate(int32 InPlayerID, bool bReady);

private:
	APlanet* TargetPlanet = nullptr;
	APlanet* PreviousOrbitingPlanet = nullptr;
	TArray<APlanet*> Planets;
};
