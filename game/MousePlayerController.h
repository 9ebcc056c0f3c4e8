#pragma once

#include "engine/framework/PlayerController.h"
#include "engine/object/Delegate.h"
#include "engine/object/Enum.h"
#include "engine/object/SubclassOf.h"
#include "game/ClientRequestRules.h"

class AActor;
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
// the resolution of each phase for his own player, his economy, the units he builds, loses and takes over, and
// what he sees. On the server the remote-call bodies act for the player whose connection owns this controller.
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

	// Input: selection, command modes and orders; orders are carried out when the next phase begins.
	void LMBPressed();
	void HotkeyMove();
	void InitMovement();
	void PressedDestroyUnit();
	void PressedDiscoverUnit();
	void DockToPlanet();
	void SelectStruct1();
	void SelectStruct2();
	void SelectStruct3();
	void UndockfromPlanet();
	// Declares the player ready (or not) for the end of the phase; the content calls it.
	void NextPhase(int32 InPlayerID, bool bReady);
	// The host's skip of the phase, whatever the players' readiness; nothing on the main menu.
	void SkipPhase();

	// Economy and the steps of the phase resolution.
	// Adds the round's income to this player's state on the machine where it runs; virtual so that a subclass can
	// watch the income steps of the turn flow.
	virtual void GenerateResources();
	void SpendResources(float ResourcesToSpent);
	void ProcessUnitConstruction();
	void ProcessUnitDestruction();
	void ProcessMovement();
	void ProcessDockingUndocking();
	void ProcessMaintenance();
	void ResetAbilities();
	void DestroySoundParticle();
	void TravelSoundParticle();

	// Units: created, destroyed and taken over on the server only; a client forwards to the server call.
	AUnit* SpawnUnit(TSubclassOf<AUnit> UnitClass, int32 PlanetID);
	void DestroyUnit(AUnit* UnitToDestroy);
	void ProcessUnitSabotage();

	// What this machine's player sees.
	// Virtual so that a subclass can watch the one-shot timers of the phase resolution.
	virtual void ProcessVisiblePlanetUnits();
	void VisibilityChange();
	void DiscoverUnit(APlanet* LocalTargetPlanet);
	void ShuffleArray(TArray<AActor*>& UnitArray);

	// Remote calls (send operations).
	void Client_GenerateResources();
	void Client_VisibilityChange();
	void Server_DestroyUnit(AUnit* UnitToDestroy);
	void Server_NextPhase(int32 InPlayerID, bool bReady);
	void Server_PlayDestroy(AUnit* DestroyingUnit);
	void Server_PlayDestroyed(AUnit* DestroyedUnit);
	void Server_ProcessUnitSabotage();
	void Server_SpawnUnit(TSubclassOf<AUnit> UnitClass, int32 PlanetID);
	void Server_SpendResources(float ResourcesToSpent);
	void Server_VisibilityChange();

	// Content events.
	void PlayNextPhaseSound(bool bSetReady);
	void PlayNoActionsLeftSound();
	void PlayNoResourcesSound();
	void ShowMaintenance();

	// Nothing in the game's code reads it.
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

	// Server: what the server remembers of this player for judging his client's requests.
	FClientRequestRecord RequestRecord;

protected:
	// Bodies of the remote calls; the two resolutions are virtual so that a subclass can watch them.
	void Client_GenerateResources_Implementation();
	virtual void Client_VisibilityChange_Implementation();
	bool Client_VisibilityChange_Validate();
	virtual void Server_VisibilityChange_Implementation();
	bool Server_VisibilityChange_Validate();
	void Server_DestroyUnit_Implementation(AUnit* UnitToDestroy);
	bool Server_DestroyUnit_Validate(AUnit* UnitToDestroy);
	void Server_NextPhase_Implementation(int32 InPlayerID, bool bReady);
	bool Server_NextPhase_Validate(int32 InPlayerID, bool bReady);
	void Server_PlayDestroy_Implementation(AUnit* DestroyingUnit);
	bool Server_PlayDestroy_Validate(AUnit* DestroyingUnit);
	void Server_PlayDestroyed_Implementation(AUnit* DestroyedUnit);
	bool Server_PlayDestroyed_Validate(AUnit* DestroyedUnit);
	void Server_ProcessUnitSabotage_Implementation();
	bool Server_ProcessUnitSabotage_Validate();
	void Server_SpawnUnit_Implementation(TSubclassOf<AUnit> UnitClass, int32 PlanetID);
	bool Server_SpawnUnit_Validate(TSubclassOf<AUnit> UnitClass, int32 PlanetID);
	void Server_SpendResources_Implementation(float ResourcesToSpent);

private:
	// The phase resolution shared by the client and the server call.
	void ResolvePhase();
	// The click's unit and planet steps (Action as the click found it).
	void ClickUnit(AUnit* Unit);
	void ClickPlanet(APlanet* Planet);
	void OrderAttack(AUnit* Target);
	void OrderMove(APlanet* Planet);
	void OrderDiscovery(APlanet* Planet);
	void SelectStruct(FName Slot);
	void HideEveryInfobox();

	// This player's id (the engine player state's PlayerId), -1 without a player state.
	int32 GetOwnPlayerID() const;
	bool IsOwnUnit(const AUnit* Unit) const;
	// Entry PlayerID of the game state's controller list as a player controller, or null.
	APlayerController* FindListedController(int32 PlayerID) const;
	// Starts a one-shot timer of its own that calls Method on this controller after Seconds.
	void StartOneShotTimer(void (AMousePlayerController::*Method)(), float Seconds);

	void HandBackUnitsDockedWith(const AUnit* LandingCraft);
	void TakeOverUnitsDockedWith(AUnit* LandingCraft);
	void PruneVisibleUnits();
	void ApplySensor(AUnit* Unit);

	APlanet* TargetPlanet = nullptr;
	APlanet* PreviousOrbitingPlanet = nullptr;
	TArray<APlanet*> Planets;
};
