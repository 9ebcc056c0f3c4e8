/*
 * Turns a player's clicks and keys into orders marked on his units, and carries those marks out
 * once the next phase has begun. The input methods share Action, SelectedUnit and TargetPlanet;
 * ResolvePhase later picks the steps to run by CurrentPhase. Spawning, destroying and takeover
 * need authority: on a client the method only sends its Server_ call, whose _Implementation judges
 * the request and then runs the same method on the server. Each resolution also starts a delayed
 * pass that works out which planets and units this machine's player sees.
 */
#include "game/MousePlayerController.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/input/InputComponent.h"
#include "engine/math/MathUtility.h"
#include "engine/object/ClassBuilder.h"
#include "engine/object/TypeRegistry.h"
#include "engine/world/TimerManager.h"
#include "engine/world/World.h"
#include "game/OrvalisPawn.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Spaceship_Scout.h"
#include "game/Structure.h"
#include "game/Structure_LandingCraft.h"
#include "game/Structure_MaintenanceCentre.h"
#include "game/Structure_Refinery.h"
#include "game/Unit.h"

#include <cmath>
#include <memory>

IMPLEMENT_ENUM(ActionType, "/Script/UE4_Orvalis")
IMPLEMENT_CLASS(AMousePlayerController, "/Script/UE4_Orvalis")

namespace
{
// These names must equal the ones registered in DescribeClass, since the send operations and
// content events below find their function by name alone.
const FName NAME_Client_GenerateResources("Client_GenerateResources");
const FName NAME_Client_VisibilityChange("Client_VisibilityChange");
const FName NAME_PlayNextPhaseSound("PlayNextPhaseSound");
const FName NAME_PlayNoActionsLeftSound("PlayNoActionsLeftSound");
const FName NAME_PlayNoResourcesSound("PlayNoResourcesSound");
const FName NAME_Server_DestroyUnit("Server_DestroyUnit");
const FName NAME_Server_NextPhase("Server_NextPhase");
const FName NAME_Server_PlayDestroy("Server_PlayDestroy");
const FName NAME_Server_PlayDestroyed("Server_PlayDestroyed");
const FName NAME_Server_ProcessUnitSabotage("Server_ProcessUnitSabotage");
const FName NAME_Server_SpawnUnit("Server_SpawnUnit");
const FName NAME_Server_SpendResources("Server_SpendResources");
const FName NAME_Server_VisibilityChange("Server_VisibilityChange");
const FName NAME_ShowMaintenance("ShowMaintenance");

// Skipping a phase means nothing on the menu map.
const FString MainMenuMapName("LevelMainMenu");

// The signature of RepPlayerState's delegate type, which the package declares: no parameters.
UFunction* RegisterRepPlayerStateSignature()
{
	auto Signature = std::make_unique<UFunction>();
	Signature->Name = FName("RepPlayerState__DelegateSignature");
	Signature->Flags = FUNC_Delegate;
	DescribeFunctionSignature<>(*Signature, {});
	return FTypeRegistry::Get().AddDelegateSignature("/Script/UE4_Orvalis", std::move(Signature));
}
// A namespace-scope initialiser, so the signature is registered during static initialisation and
// the class description need not call anything for it.
UFunction* const RepPlayerStateSignature = RegisterRepPlayerStateSignature();

using FController = AMousePlayerController;
using FBuilder = TClassBuilder<AMousePlayerController>;

void DescribeCommandState(FBuilder& Class)
{
	Class.Property("PlayerPawn", &FController::PlayerPawn)
		.Property("Action", &FController::Action, CPF_Edit | CPF_BlueprintReadWrite)
		.Property("MyPlayerState", &FController::MyPlayerState, CPF_BlueprintReadWrite)
		.Property("RepPlayerState", &FController::RepPlayerState, CPF_BlueprintAssignable | CPF_BlueprintCallable)
		.Property("SelectedUnit", &FController::SelectedUnit, CPF_BlueprintReadWrite)
		.Property("GameMode", &FController::GameMode, CPF_BlueprintReadOnly)
		.Property("GameState", &FController::GameState, CPF_BlueprintReadOnly);
}

void DescribeSpawnableClasses(FBuilder& Class)
{
	Class.Property("BomberToSpawn", &FController::BomberToSpawn, CPF_BlueprintReadWrite)
		.Property("HunterToSpawn", &FController::HunterToSpawn, CPF_BlueprintReadWrite)
		.Property("ScoutToSpawn", &FController::ScoutToSpawn, CPF_BlueprintReadWrite)
		.Property("DecieverToSpawn", &FController::DecieverToSpawn, CPF_BlueprintReadWrite)
		.Property("ConstructorToSpawn", &FController::ConstructorToSpawn, CPF_BlueprintReadWrite)
		.Property("WormholegeneratorToSpawn", &FController::WormholegeneratorToSpawn, CPF_BlueprintReadWrite)
		.Property("ShipyardToSpawn", &FController::ShipyardToSpawn, CPF_BlueprintReadWrite)
		.Property("RefineryToSpawn", &FController::RefineryToSpawn, CPF_BlueprintReadWrite)
		.Property("MaintenanceCenterToSpawn", &FController::MaintenanceCenterToSpawn, CPF_BlueprintReadWrite)
		.Property("LandingCraftToSpawn", &FController::LandingCraftToSpawn, CPF_BlueprintReadWrite);
}

void DescribeCallableFunctions(FBuilder& Class)
{
	Class.Function("DockToPlanet", &FController::DockToPlanet, FUNC_BlueprintCallable)
		.Function("HotkeyMove", &FController::HotkeyMove, FUNC_BlueprintCallable)
		.Function("NextPhase", &FController::NextPhase, FUNC_BlueprintCallable, {"PlayerID", "bReady"})
		.Function("PressedDestroyUnit", &FController::PressedDestroyUnit, FUNC_BlueprintCallable)
		.Function("PressedDiscoverUnit", &FController::PressedDiscoverUnit, FUNC_BlueprintCallable)
		.Function("SelectStruct1", &FController::SelectStruct1, FUNC_BlueprintCallable)
		.Function("SelectStruct2", &FController::SelectStruct2, FUNC_BlueprintCallable)
		.Function("SelectStruct3", &FController::SelectStruct3, FUNC_BlueprintCallable)
		.Function("SkipPhase", &FController::SkipPhase, FUNC_BlueprintCallable)
		.Function("UndockfromPlanet", &FController::UndockfromPlanet, FUNC_BlueprintCallable)
		.Function(
			"SpawnUnit", &FController::SpawnUnit, FUNC_BlueprintCallable, {"UnitClass", "PlanetID", "ReturnValue"})
		.Function("SpendResources", &FController::SpendResources, FUNC_BlueprintCallable, {"ResourcesToSpent"})
		.Function("VisibilityChange", &FController::VisibilityChange, FUNC_BlueprintCallable);
}

void DescribeNativeFunctions(FBuilder& Class)
{
	Class.Function("LMBPressed", &FController::LMBPressed)
		.Function("InitMovement", &FController::InitMovement)
		.Function("GenerateResources", &FController::GenerateResources)
		.Function("ProcessUnitConstruction", &FController::ProcessUnitConstruction)
		.Function("ProcessUnitDestruction", &FController::ProcessUnitDestruction)
		.Function("ProcessMovement", &FController::ProcessMovement)
		.Function("ProcessDockingUndocking", &FController::ProcessDockingUndocking)
		.Function("ProcessMaintenance", &FController::ProcessMaintenance)
		.Function("ResetAbilities", &FController::ResetAbilities)
		.Function("DestroySoundParticle", &FController::DestroySoundParticle)
		.Function("TravelSoundParticle", &FController::TravelSoundParticle)
		.Function("DestroyUnit", &FController::DestroyUnit, FUNC_None, {"UnitToDestroy"})
		.Function("ProcessUnitSabotage", &FController::ProcessUnitSabotage)
		.Function("DiscoverUnit", &FController::DiscoverUnit, FUNC_None, {"LocalTargetPlanet"})
		.Function("ProcessVisiblePlanetUnits", &FController::ProcessVisiblePlanetUnits)
		.Function("ShuffleArray", &FController::ShuffleArray, FUNC_None, {"UnitArray"});
}
}

void AMousePlayerController::DescribeClass(TClassBuilder<AMousePlayerController>& Class)
{
	Class.Flags(CLASS_Config | CLASS_NotPlaceable).Config("Game");
	DescribeCommandState(Class);
	Class.Property("TargetPlanet", &AMousePlayerController::TargetPlanet, CPF_EditDefaultsOnly | CPF_Private)
		.Property("PreviousOrbitingPlanet", &AMousePlayerController::PreviousOrbitingPlanet,
			CPF_EditDefaultsOnly | CPF_Private)
		.Property("Planets", &AMousePlayerController::Planets, CPF_Private);
	DescribeSpawnableClasses(Class);
	DescribeCallableFunctions(Class);
	DescribeNativeFunctions(Class);
	constexpr uint32 ServerCall = FUNC_NetServer | FUNC_NetValidate;
	constexpr uint32 ClientCall = FUNC_NetClient | FUNC_NetValidate;
	// A player's orders and readiness must arrive, and arrive once; sounds may be lost.
	constexpr uint32 OrderCall = ServerCall | FUNC_NetReliable;
	// Server_SpendResources is the one server call registered without a validate function; its
	// amount is judged in the body by MayClientSpend, like the other requests that are refused
	// there.
	Class
		.RemoteCall("Client_GenerateResources", &AMousePlayerController::Client_GenerateResources_Implementation,
			FUNC_NetClient)
		.RemoteCall("Client_VisibilityChange", &AMousePlayerController::Client_VisibilityChange_Implementation,
			ClientCall | FUNC_BlueprintCallable, &AMousePlayerController::Client_VisibilityChange_Validate)
		.Event<bool>("PlayNextPhaseSound", FUNC_None, {"bSetReady"})
		.Event("PlayNoActionsLeftSound", FUNC_BlueprintCallable)
		.Event("PlayNoResourcesSound", FUNC_BlueprintCallable)
		.RemoteCall("Server_DestroyUnit", &AMousePlayerController::Server_DestroyUnit_Implementation, OrderCall,
			&AMousePlayerController::Server_DestroyUnit_Validate, {"UnitToDestroy"})
		.RemoteCall("Server_NextPhase", &AMousePlayerController::Server_NextPhase_Implementation,
			OrderCall | FUNC_BlueprintCallable, &AMousePlayerController::Server_NextPhase_Validate,
			{"PlayerID", "bReady"})
		.RemoteCall("Server_PlayDestroy", &AMousePlayerController::Server_PlayDestroy_Implementation,
			ServerCall | FUNC_BlueprintCallable, &AMousePlayerController::Server_PlayDestroy_Validate,
			{"DestroyingUnit"})
		.RemoteCall("Server_PlayDestroyed", &AMousePlayerController::Server_PlayDestroyed_Implementation,
			ServerCall | FUNC_BlueprintCallable, &AMousePlayerController::Server_PlayDestroyed_Validate,
			{"DestroyedUnit"})
		.RemoteCall("Server_ProcessUnitSabotage", &AMousePlayerController::Server_ProcessUnitSabotage_Implementation,
			OrderCall | FUNC_BlueprintCallable, &AMousePlayerController::Server_ProcessUnitSabotage_Validate)
		.RemoteCall("Server_SpawnUnit", &AMousePlayerController::Server_SpawnUnit_Implementation, OrderCall,
			&AMousePlayerController::Server_SpawnUnit_Validate, {"UnitClass", "PlanetID"})
		.RemoteCall("Server_SpendResources", &AMousePlayerController::Server_SpendResources_Implementation,
			FUNC_NetServer | FUNC_NetReliable, nullptr, {"ResourcesToSpent"})
		.RemoteCall("Server_VisibilityChange", &AMousePlayerController::Server_VisibilityChange_Implementation,
			ServerCall | FUNC_BlueprintCallable, &AMousePlayerController::Server_VisibilityChange_Validate)
		.Event("ShowMaintenance");
}

AMousePlayerController::AMousePlayerController()
{
	RepPlayerState.Clear();
	Planets.Empty();
	BomberToSpawn = nullptr;
	HunterToSpawn = nullptr;
	ScoutToSpawn = nullptr;
	DecieverToSpawn = nullptr;
	ConstructorToSpawn = nullptr;
	WormholegeneratorToSpawn = nullptr;
	ShipyardToSpawn = nullptr;
	RefineryToSpawn = nullptr;
	MaintenanceCenterToSpawn = nullptr;
	LandingCraftToSpawn = nullptr;
}

AMousePlayerController::~AMousePlayerController()
{
	Planets.Empty();
	RepPlayerState.Clear();
}

void AMousePlayerController::BeginPlay()
{
	Super::BeginPlay();
	BindPlayerInput(InputComponent);
	SetInputMode(FInputModeGameAndUI());
	UWorld* World = GetWorld();
	GameState = World ? Cast<AOrvalis_GameState>(World->GetGameState()) : nullptr;
	// The engine keeps the game mode on the server only, so GameMode is null on a client.
	// SpawnUnit relies on it for the planet list, which is one reason it must run with authority.
	GameMode = World ? Cast<AOrvalis_GameMode>(World->GetAuthGameMode()) : nullptr;
	// On a client PlayerState arrives by replication and may still be null here. MyPlayerState is
	// then null too, and the methods that need it return without doing anything.
	MyPlayerState = Cast<AOrvalis_PlayerState>(PlayerState);
	PlayerPawn = Cast<AOrvalisPawn>(UGameplayStatics::GetPlayerPawn(this, NetPlayerIndex));
}

void AMousePlayerController::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
}

void AMousePlayerController::OnRep_PlayerState()
{
	Super::OnRep_PlayerState();
	RepPlayerState.Broadcast();
}

void AMousePlayerController::BindPlayerInput(UInputComponent* PlayerInputComponent)
{
	SetupInputComponent();
	InputComponent->BindAction(FName("LMB"), IE_Released, this, &AMousePlayerController::LMBPressed);
	InputComponent->BindAction(FName("MoveUnit"), IE_Released, this, &AMousePlayerController::HotkeyMove);
	InputComponent->BindAction(FName("NextPhase"), IE_Released, this, &AMousePlayerController::SkipPhase);
	InputComponent->BindAction(FName("DestroyUnit"), IE_Released, this, &AMousePlayerController::PressedDestroyUnit);
	InputComponent->BindAction(FName("DockToPlanet"), IE_Released, this, &AMousePlayerController::DockToPlanet);
	InputComponent->BindAction(FName("1"), IE_Released, this, &AMousePlayerController::SelectStruct1);
	InputComponent->BindAction(FName("2"), IE_Released, this, &AMousePlayerController::SelectStruct2);
	InputComponent->BindAction(FName("3"), IE_Released, this, &AMousePlayerController::SelectStruct3);
	InputComponent->BindAction(FName("UndockFromPlanet"), IE_Released, this, &AMousePlayerController::UndockfromPlanet);
	bShowMouseCursor = true;
	bEnableClickEvents = true;
}

// Gives -1 while there is no player state. FindListedController finds nobody for that value,
// because it is no valid index.
int32 AMousePlayerController::GetOwnPlayerID() const
{
	return PlayerState ? PlayerState->PlayerId : -1;
}

// Without a player state no unit counts as the player's own. OrderAttack therefore also tests the
// attacker: its test that the target is foreign would pass for every unit in that case.
bool AMousePlayerController::IsOwnUnit(const AUnit* Unit) const
{
	return Unit && MyPlayerState && Unit->OwningPlayerID == MyPlayerState->PlayerId;
}

// The list is indexed by player id, so the entry at 1 has to be the controller of the player with
// id 1. The hand-back of units depends on this to find both the present owner and the builder.
APlayerController* AMousePlayerController::FindListedController(int32 PlayerID) const
{
	if (!GameState || !GameState->PlayerControlStateList.IsValidIndex(PlayerID))
	{
		return nullptr;
	}
	return GameState->PlayerControlStateList[PlayerID];
}

void AMousePlayerController::StartOneShotTimer(void (AMousePlayerController::*Method)(), float Seconds)
{
	// A fresh handle each time: a timer still pending from an earlier call is neither replaced nor cancelled.
	FTimerHandle Handle;
	GetWorldTimerManager().SetTimer(Handle, this, Method, Seconds, false);
}

// Remote calls: each send operation hands its parameter block to the engine, which runs or sends it.

void AMousePlayerController::Client_GenerateResources()
{
	ProcessEventByName(NAME_Client_GenerateResources);
}

void AMousePlayerController::Client_VisibilityChange()
{
	ProcessEventByName(NAME_Client_VisibilityChange);
}

void AMousePlayerController::Server_DestroyUnit(AUnit* UnitToDestroy)
{
	ProcessEventByName(NAME_Server_DestroyUnit, UnitToDestroy);
}

void AMousePlayerController::Server_NextPhase(int32 InPlayerID, bool bReady)
{
	ProcessEventByName(NAME_Server_NextPhase, InPlayerID, bReady);
}

void AMousePlayerController::Server_PlayDestroy(AUnit* DestroyingUnit)
{
	ProcessEventByName(NAME_Server_PlayDestroy, DestroyingUnit);
}

void AMousePlayerController::Server_PlayDestroyed(AUnit* DestroyedUnit)
{
	ProcessEventByName(NAME_Server_PlayDestroyed, DestroyedUnit);
}

void AMousePlayerController::Server_ProcessUnitSabotage()
{
	ProcessEventByName(NAME_Server_ProcessUnitSabotage);
}

void AMousePlayerController::Server_SpawnUnit(TSubclassOf<AUnit> UnitClass, int32 PlanetID)
{
	ProcessEventByName(NAME_Server_SpawnUnit, UnitClass, PlanetID);
}

void AMousePlayerController::Server_SpendResources(float ResourcesToSpent)
{
	ProcessEventByName(NAME_Server_SpendResources, ResourcesToSpent);
}

void AMousePlayerController::Server_VisibilityChange()
{
	ProcessEventByName(NAME_Server_VisibilityChange);
}

// Content events.

void AMousePlayerController::PlayNextPhaseSound(bool bSetReady)
{
	ProcessEventByName(NAME_PlayNextPhaseSound, bSetReady);
}

void AMousePlayerController::PlayNoActionsLeftSound()
{
	ProcessEventByName(NAME_PlayNoActionsLeftSound);
}

void AMousePlayerController::PlayNoResourcesSound()
{
	ProcessEventByName(NAME_PlayNoResourcesSound);
}

void AMousePlayerController::ShowMaintenance()
{
	ProcessEventByName(NAME_ShowMaintenance);
}

// Checks of the validated calls: every call is accepted; the bodies refuse what a client may not do.

bool AMousePlayerController::Client_VisibilityChange_Validate()
{
	return true;
}

bool AMousePlayerController::Server_VisibilityChange_Validate()
{
	return true;
}

bool AMousePlayerController::Server_DestroyUnit_Validate(AUnit*)
{
	return true;
}

bool AMousePlayerController::Server_NextPhase_Validate(int32, bool)
{
	return true;
}

bool AMousePlayerController::Server_PlayDestroy_Validate(AUnit*)
{
	return true;
}

bool AMousePlayerController::Server_PlayDestroyed_Validate(AUnit*)
{
	return true;
}

bool AMousePlayerController::Server_ProcessUnitSabotage_Validate()
{
	return true;
}

bool AMousePlayerController::Server_SpawnUnit_Validate(TSubclassOf<AUnit>, int32)
{
	return true;
}

// The player's input on his own machine: the click that selects and completes orders, the mode keys, the docking
// keys, readiness and the host's skip. Orders are only recorded on units here; the next phase carries them out.

namespace
{
const FName NAME_Struct1("Struct1");
const FName NAME_Struct2("Struct2");
const FName NAME_Struct3("Struct3");
}

void AMousePlayerController::LMBPressed()
{
	FHitResult Hit;
	const bool bHit = GetHitResultUnderCursor(ECC_Visibility, true, Hit);
	AActor* HitActor = bHit ? Hit.GetActor() : nullptr;
	// Runs ahead of the returns below, so that a click on empty space closes the open boxes too.
	// ClickUnit or ClickPlanet may then open the one that belongs to the clicked actor.
	HideEveryInfobox();
	if (!MyPlayerState)
	{
		return;
	}
	if (!bHit)
	{
		// A miss drops the selection but leaves Action alone, so a mode chosen by key is still on
		// at the next click.
		SelectedUnit = nullptr;
		TargetPlanet = nullptr;
		return;
	}
	if (AUnit* Unit = Cast<AUnit>(HitActor))
	{
		// Kept because ClickUnit puts Action back to default before the test below needs to know
		// that this was an attack click.
		const ActionType ModeAtClick = Action;
		ClickUnit(Unit);
		// Clicking the selected unit itself, or attacking without a game state, ends the click.
		if (ModeAtClick == ActionType::Type_Destroy && (!SelectedUnit || SelectedUnit == Unit || !GameState))
		{
			return;
		}
	}
	// For a clicked unit the cast gives null, which only clears TargetPlanet. A hit on an actor
	// that is neither unit nor planet ends the same way, with the selection kept.
	ClickPlanet(Cast<APlanet>(HitActor));
}

void AMousePlayerController::HideEveryInfobox()
{
	if (GameState)
	{
		for (APlanet* Planet : GameState->Planets)
		{
			if (Planet)
			{
				Planet->HidePlanetInfobox();
			}
		}
	}
	if (!MyPlayerState)
	{
		return;
	}
	for (AUnit* Unit : MyPlayerState->OwningUnits)
	{
		if (Unit)
		{
			Unit->HideUnitInfobox();
		}
	}
}

void AMousePlayerController::ClickUnit(AUnit* Unit)
{
	switch (Action)
	{
	case ActionType::Type_Default:
		if (IsOwnUnit(Unit))
		{
			Unit->ShowUnitInfobox();
		}
		// Foreign units can be selected as well, only without an infobox. OrderAttack, OrderMove
		// and OrderDiscovery therefore check the owner themselves before they mark or use the
		// unit.
		SelectedUnit = Unit;
		return;
	case ActionType::Type_Destroy:
		Action = ActionType::Type_Default;
		OrderAttack(Unit);
		return;
	// In another mode, such as move or dock, clicking a unit cancels the mode and keeps the
	// earlier selection.
	default: Action = ActionType::Type_Default; return;
	}
}

void AMousePlayerController::OrderAttack(AUnit* Target)
{
	AUnit* Attacker = SelectedUnit;
	if (!Attacker || Attacker == Target || !GameState)
	{
		return;
	}
	// Both units must be at the same planet, the attacker must be the player's own and the target
	// foreign, and CanClassAttack must allow the pair. A refused order marks nothing, but
	// ClickUnit has already ended the attack mode, so the player has to choose it again before the
	// next try.
	const bool bOrdered = GameState->Phase == PhaseType::Type_2 && Target->PlanetOrbiting == Attacker->PlanetOrbiting &&
		CanClassAttack(Attacker->GetClass(), Target) && IsOwnUnit(Attacker) && !IsOwnUnit(Target);
	if (!bOrdered)
	{
		return;
	}
	// ProcessUnitDestruction reads this pointer when the order is carried out. The flags bAttacked
	// and bAttacking set below tell DestroySoundParticle which units take part in an attack and
	// which event each of them gets.
	Attacker->UnitToDestroy = Target;
	Target->PlayActiveSound(true);
	Target->bAttacked = true;
	Attacker->bAttacking = true;
}

void AMousePlayerController::ClickPlanet(APlanet* Planet)
{
	TargetPlanet = Planet;
	if (!Planet)
	{
		return;
	}
	switch (Action)
	{
	case ActionType::Type_Default: Planet->ShowPlanetInfobox(this); return;
	// OrderMove sets Action itself, because not all its refusals end the mode; the other orders
	// have theirs ended by the caller first.
	case ActionType::Type_Move: OrderMove(Planet); return;
	case ActionType::Type_Discover:
		Action = ActionType::Type_Default;
		OrderDiscovery(Planet);
		return;
	default: Action = ActionType::Type_Default; return;
	}
}

void AMousePlayerController::OrderMove(APlanet* Planet)
{
	if (!GameState)
	{
		return;
	}
	if (GameState->Phase != PhaseType::Type_3)
	{
		Action = ActionType::Type_Default;
		return;
	}
	AUnit* Unit = SelectedUnit;
	if (!Unit)
	{
		// With nothing selected the move mode stays on, while a wrong phase or a foreign unit ends
		// it.
		return;
	}
	if (!PlayerState || Unit->OwningPlayerID != GetOwnPlayerID())
	{
		Action = ActionType::Type_Default;
		return;
	}
	// Adjacency is the server's to check when the order is carried out.
	Unit->bMoving = true;
	// Drops an earlier dock order, just as SelectStruct drops an earlier move order, so the later
	// of the two is the one carried out.
	Unit->SocketToDockTo = NAME_None;
	Unit->TargetPlanet = Planet;
	Unit->PlayTravelingSound(true);
	Action = ActionType::Type_Default;
}

void AMousePlayerController::OrderDiscovery(APlanet* Planet)
{
	if (!GameState || GameState->Phase != PhaseType::Type_5)
	{
		return;
	}
	ASpaceship_Scout* Scout = Cast<ASpaceship_Scout>(SelectedUnit);
	if (!Scout || !PlayerState || Scout->OwningPlayerID != GetOwnPlayerID() || !Scout->PlanetOrbiting)
	{
		return;
	}
	// The planet must be a neighbour of the one the scout orbits. After a discovery bDidDiscover
	// bars the scout from another until ResetAbilities clears it in phase 1 of a later round.
	if (!Scout->PlanetOrbiting->AdjacentPlanets.Contains(Planet) || Scout->bDidDiscover)
	{
		return;
	}
	Scout->PlayActiveSound(true);
	Scout->bDidDiscover = true;
	// Unlike the other orders this one does not wait for the next phase: DiscoverUnit picks and
	// shows a unit at once, on this machine. The scout's discovery is spent even when no foreign
	// unit is found there.
	DiscoverUnit(Planet);
}

void AMousePlayerController::HotkeyMove()
{
	Action = ActionType::Type_Move;
}

void AMousePlayerController::InitMovement()
{
	Action = ActionType::Type_Move;
}

void AMousePlayerController::PressedDestroyUnit()
{
	Action = ActionType::Type_Destroy;
}

void AMousePlayerController::PressedDiscoverUnit()
{
	Action = ActionType::Type_Discover;
}

void AMousePlayerController::DockToPlanet()
{
	// Ownership is the slot keys' to check.
	if (Cast<AStructure>(SelectedUnit) && GameState && GameState->CurrentPhase == 3)
	{
		// Nothing is marked on the unit yet. SelectStruct acts only in this mode, and the slot key
		// that calls it names the socket to dock to.
		Action = ActionType::Type_Dock;
	}
}

void AMousePlayerController::SelectStruct1()
{
	SelectStruct(NAME_Struct1);
}

void AMousePlayerController::SelectStruct2()
{
	SelectStruct(NAME_Struct2);
}

void AMousePlayerController::SelectStruct3()
{
	SelectStruct(NAME_Struct3);
}

void AMousePlayerController::SelectStruct(FName Slot)
{
	if (Action != ActionType::Type_Dock)
	{
		return;
	}
	if (SelectedUnit && PlayerState && SelectedUnit->OwningPlayerID == GetOwnPlayerID())
	{
		// ProcessMovement moves a unit only while bMoving is set, and ProcessDockingUndocking
		// passes over a unit that still has it set. Without this line a unit ordered to move and
		// then to dock would never dock.
		SelectedUnit->bMoving = false;
		SelectedUnit->SocketToDockTo = Slot;
		SelectedUnit->PlayDockingSound(true);
	}
	// Ends the dock mode for a foreign or missing unit too, so a slot key works once for each
	// press of the dock key.
	Action = ActionType::Type_Default;
}

void AMousePlayerController::UndockfromPlanet()
{
	// Only the player's own docked units undock when the next phase begins.
	AStructure* Structure = Cast<AStructure>(SelectedUnit);
	if (!Structure || !GameState || GameState->CurrentPhase != 3)
	{
		return;
	}
	Structure->bUndocking = true;
	Structure->PlayUndockingSound(true);
	Action = ActionType::Type_Default;
}

void AMousePlayerController::NextPhase(int32 InPlayerID, bool bReady)
{
	if (!GameState || !MyPlayerState)
	{
		return;
	}
	GameState->PlayerID = MyPlayerState->PlayerId;
	PlayNextPhaseSound(bReady);
	// On a client the readiness is sent, and this method then runs a second time on the server's
	// copy of the controller. The sound event is therefore raised on both machines, but
	// PhaseReadyPlayer is reached with authority only.
	if (!HasAuthority())
	{
		Server_NextPhase(InPlayerID, bReady);
		return;
	}
	GameState->PhaseReadyPlayer(InPlayerID, bReady);
}

void AMousePlayerController::SkipPhase()
{
	if (!GameState)
	{
		return;
	}
	const UWorld* World = GetWorld();
	if (World && World->GetMapName() != MainMenuMapName)
	{
		GameState->Server_NextPhaseBegin();
	}
}

void AMousePlayerController::Server_NextPhase_Implementation(int32 InPlayerID, bool bReady)
{
	// A client declares readiness for himself only: another player's id, or one outside the list (which would end
	// the phase for everybody), is replaced by the sender's own.
	const int32 SenderID = GetOwnPlayerID();
	if (InPlayerID != SenderID)
	{
		GetLog().Warning("{}: ready call for player {} taken as the sender's own {}", GetName(), InPlayerID, SenderID);
	}
	NextPhase(SenderID, bReady);
}

// The resolution of a phase that has begun, for this machine's own player, and the player's economy. Walks go by
// index and re-read the list's length, since the calls they make (content events, spawning, destruction) may change
// the lists; empty entries are passed over.

namespace
{
constexpr float BaseIncome = 5.0f;
constexpr float VisibilityDelaySeconds = 1.0f;
// Shorter than VisibilityDelaySeconds: in phase 4 the takeover starts about 0.7 seconds before the
// visibility pass set off by the same ResolvePhase. If it were the longer one, that pass would
// read the owners from before the takeover.
constexpr float TakeoverDelaySeconds = 0.3f;

// Entries that Visit appends are visited in the same walk. If Visit removed the current entry, the
// next one would slide into its place and be passed over, so a visitor must not shorten the list.
// ProcessUnitDestruction, which does shorten it, has its own backward walk.
template <class FVisit>
void ForEachUnit(const TArray<AUnit*>& Units, FVisit Visit)
{
	for (int32 Index = 0; Index < Units.Num(); ++Index)
	{
		if (AUnit* Unit = Units[Index])
		{
			Visit(Unit);
		}
	}
}

bool IsOnItsWay(const AUnit* Unit)
{
	return Unit->TargetPlanet && Unit->bTravelStarted;
}
}

void AMousePlayerController::Client_VisibilityChange_Implementation()
{
	ResolvePhase();
}

void AMousePlayerController::Server_VisibilityChange_Implementation()
{
	// The server resolves for its own player only: a client's orders live on the client, and the visibility pass
	// would overwrite the host's view of the planets with that client's.
	if (AMousePlayerController* Client = RequestingClient(this); Client && !MayClientVisibilityChange(*Client))
	{
		return;
	}
	ResolvePhase();
}

// Expects the game state to have moved on already: CurrentPhase is the phase that has just begun,
// and the marks come from the one before. A dock order taken while CurrentPhase is 3 is carried
// out here when it is 4. Phases without a branch of their own still hide the infoboxes and start
// the visibility timer.
void AMousePlayerController::ResolvePhase()
{
	if (!MyPlayerState)
	{
		return;
	}
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) { Unit->HideUnitInfobox(); });
	if (GameState && GameState->CurrentPhase == 5)
	{
		ProcessUnitConstruction();
	}
	if (GameState && (GameState->CurrentPhase == 2 || GameState->CurrentPhase == 3))
	{
		ProcessUnitDestruction();
	}
	if (GameState && GameState->CurrentPhase == 4)
	{
		ProcessMovement();
		ProcessDockingUndocking();
	}
	StartOneShotTimer(&AMousePlayerController::ProcessVisiblePlanetUnits, VisibilityDelaySeconds);
	if (GameState && GameState->CurrentPhase == 1 && GameState->CurrentRound != 1)
	{
		ResetAbilities();
		ProcessMaintenance();
	}
}

void AMousePlayerController::GenerateResources()
{
	if (!MyPlayerState)
	{
		return;
	}
	// The base is paid even without a refinery, and a refinery that is not docked adds nothing.
	// With two docked refineries that generate 3 each, and a third still in orbit, the income is 5
	// + 3 + 3 = 11.
	float Income = BaseIncome;
	ForEachUnit(MyPlayerState->OwningUnits, [&Income](AUnit* Unit) {
		const AStructure_Refinery* Refinery = Cast<AStructure_Refinery>(Unit);
		if (Refinery && Refinery->bDocked)
		{
			Income += Refinery->ResourceGenerationPerRound;
		}
	});
	MyPlayerState->Resources += Income;
}

void AMousePlayerController::Client_GenerateResources_Implementation()
{
	GenerateResources();
}

void AMousePlayerController::SpendResources(float ResourcesToSpent)
{
	if (!HasAuthority())
	{
		Server_SpendResources(ResourcesToSpent);
		return;
	}
	if (!MyPlayerState)
	{
		return;
	}
	MyPlayerState->Resources -= ResourcesToSpent;
}

void AMousePlayerController::Server_SpendResources_Implementation(float ResourcesToSpent)
{
	// A client's negative or non-finite amount would add resources or poison the balance; overspending is allowed.
	if (AMousePlayerController* Client = RequestingClient(this); Client && !MayClientSpend(*Client, ResourcesToSpent))
	{
		return;
	}
	SpendResources(ResourcesToSpent);
}

// Pays for and places the mothership's order first, then those of the other builders in list
// order, all from the same balance. When resources run short, a builder's place in OwningUnits
// decides whether its order is met.
void AMousePlayerController::ProcessUnitConstruction()
{
	if (!MyPlayerState)
	{
		return;
	}
	AOrvalis_PlayerState* State = MyPlayerState;
	if (State->MothershipUnitToSpawn.Get())
	{
		// A difference that is not a number fails the comparison.
		const float Remaining = State->Resources - State->MothershipConstructingCost;
		if (Remaining >= 0.0f)
		{
			// Subtracted here and not through SpendResources. On a client this changes only the
			// local copy, and Server_SpawnUnit_Implementation charges the price on the server;
			// sending a spend request as well would charge the client twice.
			State->Resources = Remaining;
			SpawnUnit(State->MothershipUnitToSpawn, State->HomePlanet);
			// The order is cleared without testing SpawnUnit's result, which on a client is null
			// even when the request has gone out.
			State->MothershipUnitToSpawn = nullptr;
			State->MothershipConstructingCost = 0.0f;
		}
		else
		{
			PlayNoResourcesSound();
		}
	}
	for (int32 Index = 0; Index < State->OwningUnits.Num(); ++Index)
	{
		AUnit* Builder = State->OwningUnits[Index];
		if (!Builder || !Builder->bConstructing || !Builder->UnitToSpawn.Get())
		{
			continue;
		}
		// With a balance of 12 and three builders whose orders cost 5 each, the first leaves 7 and
		// the second 2; the third would leave -3 and is refused. A refused builder keeps
		// bConstructing and its order, so it is tried again when phase 5 next begins. A remainder
		// of exactly 0 is accepted.
		const float Remaining = State->Resources - Builder->UnitToSpawnCC;
		// NaN is not less than 0, so the first test alone would let it through and store it as the
		// balance.
		if (Remaining < 0.0f || std::isnan(Remaining))
		{
			PlayNoResourcesSound();
			continue;
		}
		State->Resources = Remaining;
		// A builder without a planet passes INDEX_NONE, which is no valid planet index, so
		// SpawnUnit creates nothing for it.
		SpawnUnit(Builder->UnitToSpawn, Builder->PlanetOrbiting ? Builder->PlanetOrbiting->ID : INDEX_NONE);
		Builder->bConstructing = false;
		Builder->UnitToSpawn = nullptr;
		Builder->UnitToSpawnCC = 0.0f;
	}
}

void AMousePlayerController::ProcessUnitDestruction()
{
	if (!MyPlayerState)
	{
		return;
	}
	const TArray<AUnit*>& Units = MyPlayerState->OwningUnits;
	// Runs from the end because on the host DestroyUnit takes entries out of this same list. A
	// removal at or behind Index then cannot push an unvisited unit past the walk.
	for (int32 Index = Units.Num() - 1; Index >= 0; --Index)
	{
		// On the host a destruction may take several units out of the list.
		if (Index >= Units.Num())
		{
			break;
		}
		AUnit* Attacker = Units[Index];
		AUnit* Target = Attacker ? Attacker->UnitToDestroy : nullptr;
		if (Target && !Target->bMarkedForDestruction)
		{
			// Set before the destruction so that a second attacker with the same target skips it.
			// That attacker is not given bHasAlreadyDestroyed either, so a move order of its own
			// can still be carried out this round.
			Target->bMarkedForDestruction = true;
			// Has to come before DestroyUnit. The events are found by walking the player's unit
			// lists, and on the host DestroyUnit takes the target out of VisibleUnits, after which
			// its event would no longer be raised through that list.
			DestroySoundParticle();
			DestroyUnit(Target);
			Attacker->UnitToDestroy = nullptr;
			// Keeps the attacker from moving in ProcessMovement until ResetAbilities clears it in
			// phase 1 of a later round.
			Attacker->bHasAlreadyDestroyed = true;
		}
		// Read again because after DestroyUnit this index may hold a different unit or lie beyond
		// the end of the list.
		AUnit* Now = Units.IsValidIndex(Index) ? Units[Index] : nullptr;
		// When phase 2 begins, a unit in the player's own list that still carries the mark is
		// destroyed by his own pass. In phase 3 the mark is only set and tested, and such a unit
		// is left alone here.
		if (GameState && GameState->CurrentPhase == 2 && Now && Now->bMarkedForDestruction)
		{
			DestroyUnit(Now);
		}
	}
}

void AMousePlayerController::DestroySoundParticle()
{
	if (!MyPlayerState)
	{
		return;
	}
	const AOrvalis_PlayerState* State = MyPlayerState;
	const auto PlayAttackEvents = [this](AUnit* Unit) {
		// An attacker that is itself marked for destruction gets no attack event, but still gets
		// the one for being attacked if bAttacked is set.
		if (Unit->bAttacking && !Unit->bMarkedForDestruction)
		{
			Server_PlayDestroy(Unit);
		}
		if (Unit->bAttacked)
		{
			Server_PlayDestroyed(Unit);
		}
	};
	// Each later list leaves out the units of the earlier ones, so that a unit has its events
	// raised once per call. The overlap is normal: SpawnUnit enters a new unit in both OwningUnits
	// and VisibleUnits.
	ForEachUnit(State->OwningUnits, PlayAttackEvents);
	ForEachUnit(State->DiscoveredUnits, [&](AUnit* Unit) {
		if (!State->OwningUnits.Contains(Unit))
		{
			PlayAttackEvents(Unit);
		}
	});
	ForEachUnit(State->VisibleUnits, [&](AUnit* Unit) {
		if (!State->OwningUnits.Contains(Unit) && !State->DiscoveredUnits.Contains(Unit))
		{
			PlayAttackEvents(Unit);
		}
	});
}

void AMousePlayerController::Server_PlayDestroy_Implementation(AUnit* DestroyingUnit)
{
	if (DestroyingUnit)
	{
		DestroyingUnit->PlayActiveSound(false);
	}
}

void AMousePlayerController::Server_PlayDestroyed_Implementation(AUnit* DestroyedUnit)
{
	if (DestroyedUnit)
	{
		DestroyedUnit->PlayDestroyedSound();
	}
}

void AMousePlayerController::ProcessMovement()
{
	if (!MyPlayerState)
	{
		return;
	}
	// A unit that attacked this round stays; its move order waits for a later round.
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) {
		if (Unit->TargetPlanet && Unit->bMoving && !Unit->bHasAlreadyDestroyed)
		{
			Unit->EnterOrbit(Unit->TargetPlanet);
			Unit->PlayTravelingSound(false);
		}
	});
	// The player's own units have had their sound in the walk above, so this call covers only the
	// discovered and visible units of others that are already under way.
	TravelSoundParticle();
}

void AMousePlayerController::TravelSoundParticle()
{
	if (!MyPlayerState)
	{
		return;
	}
	const AOrvalis_PlayerState* State = MyPlayerState;
	ForEachUnit(State->DiscoveredUnits, [State](AUnit* Unit) {
		if (IsOnItsWay(Unit) && !State->OwningUnits.Contains(Unit))
		{
			Unit->PlayTravelingSound(false);
		}
	});
	ForEachUnit(State->VisibleUnits, [State](AUnit* Unit) {
		if (IsOnItsWay(Unit) && !State->OwningUnits.Contains(Unit) && !State->DiscoveredUnits.Contains(Unit))
		{
			Unit->PlayTravelingSound(false);
		}
	});
}

void AMousePlayerController::ProcessDockingUndocking()
{
	if (!MyPlayerState)
	{
		return;
	}
	// A unit with both a dock and a move order does not dock.
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) {
		if (!Unit->SocketToDockTo.IsNone() && !Unit->bDocked && !Unit->bMoving)
		{
			Unit->DockToPlanet(Unit->SocketToDockTo);
		}
		else if (Unit->bDocked && Unit->bUndocking)
		{
			Unit->UndockFromPlanet();
		}
	});
	// ProcessUnitSabotage counts only landing craft with bDocked set, so it has to run after the
	// docks ordered above have taken effect, not in the same step.
	StartOneShotTimer(&AMousePlayerController::ProcessUnitSabotage, TakeoverDelaySeconds);
}

void AMousePlayerController::ProcessMaintenance()
{
	if (!MyPlayerState)
	{
		return;
	}
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) {
		if (!Cast<AStructure_MaintenanceCentre>(Unit) || !Unit->bDocked || !Unit->PlanetOrbiting)
		{
			return;
		}
		// Whoever owns them; units docked there are not maintained.
		const TArray<AActor*>& Orbiting = Unit->PlanetOrbiting->OrbitingUnits;
		for (int32 Index = 0; Index < Orbiting.Num(); ++Index)
		{
			if (AUnit* Maintained = Cast<AUnit>(Orbiting[Index]))
			{
				Maintained->bUnitMaintained = true;
			}
		}
	});
	// Raised once per call, also when the player has no docked maintenance centre.
	ShowMaintenance();
}

void AMousePlayerController::ResetAbilities()
{
	if (!MyPlayerState)
	{
		return;
	}
	// The two flags limit a unit within a round: one holds an attacker in place after its attack,
	// the other stops a scout from discovering twice. Units that change hands later keep whatever
	// flag they carry until their new owner's next reset.
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) {
		Unit->bHasAlreadyDestroyed = false;
		if (ASpaceship_Scout* Scout = Cast<ASpaceship_Scout>(Unit))
		{
			Scout->bDidDiscover = false;
		}
	});
}

// Units enter the match through SpawnUnit, leave it through DestroyUnit and change hands through the takeover by
// docked landing craft and the hand-back when a landing craft is destroyed; all of it on the server. After each,
// a unit's engine owner, its OwningPlayerID and its place in that player's OwningUnits agree.

namespace
{
// Units are placed this far along X from their planet's centre, whatever the planet's size.
constexpr float SpawnOffsetX = 500.0f;

AOrvalis_PlayerState* PlayerStateOf(const APlayerController* Controller)
{
	return Controller ? Cast<AOrvalis_PlayerState>(Controller->PlayerState) : nullptr;
}
}

// Returns the new unit on the server. Null has two meanings: with authority, that nothing was
// spawned; on a client, only that the request was sent, whatever the server makes of it.
AUnit* AMousePlayerController::SpawnUnit(TSubclassOf<AUnit> UnitClass, int32 PlanetID)
{
	if (!HasAuthority())
	{
		Server_SpawnUnit(UnitClass, PlanetID);
		return nullptr;
	}
	UClass* Class = UnitClass.Get();
	UWorld* World = GetWorld();
	// PlanetID is used as a position in GameMode->Planets. It matches the planet's ID as long as
	// each planet of the level was spawned; had entry 2 failed, the planet with ID 3 would stand
	// at position 2.
	if (!Class || !World || !GameMode || !GameMode->Planets.IsValidIndex(PlanetID) || !GameMode->Planets[PlanetID])
	{
		return nullptr;
	}
	APlanet* Planet = GameMode->Planets[PlanetID];
	const USceneComponent* PlanetRoot = Planet->GetRootComponent();
	FVector Location = PlanetRoot ? PlanetRoot->GetComponentLocation() : FVector::ZeroVector;
	Location.X += SpawnOffsetX;
	AUnit* Unit = World->SpawnActor<AUnit>(Class, Location, FRotator::ZeroRotator);
	if (!Unit)
	{
		return nullptr;
	}
	Unit->Init(Planet);
	// The engine runs an actor's server calls only for the connection that owns it. When a client
	// asked for the unit, this is the server's copy of his controller, so ownership goes to him
	// and not to the host.
	Unit->SetOwner(this);
	Unit->OwningPlayerID = GetOwnPlayerID();
	// Stays the same for the unit's whole life in this code, while OwningPlayerID follows each
	// takeover. HandBackUnitsDockedWith uses it to find the builder.
	Unit->SpawnedPlayerID = GetOwnPlayerID();
	if (MyPlayerState)
	{
		MyPlayerState->OwningUnits.Add(Unit);
		MyPlayerState->VisibleUnits.Add(Unit);
	}
	return Unit;
}

void AMousePlayerController::Server_SpawnUnit_Implementation(TSubclassOf<AUnit> UnitClass, int32 PlanetID)
{
	AMousePlayerController* Client = RequestingClient(this);
	if (!Client)
	{
		SpawnUnit(UnitClass, PlanetID);
		return;
	}
	// A client's own machine has paid the order's price locally, which never reaches the server: the server charges
	// the class's price once the unit exists, and the balance it holds replicates back.
	if (!MayClientSpawn(*Client, UnitClass.Get(), PlanetID))
	{
		return;
	}
	if (SpawnUnit(UnitClass, PlanetID))
	{
		MyPlayerState->Resources -= ConstructionPriceOf(UnitClass.Get());
	}
}

void AMousePlayerController::DestroyUnit(AUnit* UnitToDestroy)
{
	if (!UnitToDestroy)
	{
		return;
	}
	if (!HasAuthority())
	{
		Server_DestroyUnit(UnitToDestroy);
		return;
	}
	if (Cast<AStructure_LandingCraft>(UnitToDestroy))
	{
		// Runs while the craft still exists, since its planet tells which docked units go back. A
		// docked craft is still in that planet's list at this point and is passed over there by
		// its type.
		HandBackUnitsDockedWith(UnitToDestroy);
	}
	// A unit stands in only one of its planet's two lists, and bDocked tells which. A docking step
	// that changed the flag without moving the unit between the lists would leave a destroyed unit
	// behind in the other one.
	if (APlanet* Planet = UnitToDestroy->PlanetOrbiting)
	{
		(UnitToDestroy->bDocked ? Planet->DockedUnits : Planet->OrbitingUnits).Remove(UnitToDestroy);
	}
	// This is the state of the player who owns the unit, usually the one attacked. MyPlayerState
	// below belongs to the player whose controller runs the call, usually the attacker, who may
	// have the unit among his visible ones.
	if (AOrvalis_PlayerState* OwnerState = PlayerStateOf(Cast<APlayerController>(UnitToDestroy->GetOwner())))
	{
		OwnerState->OwningUnits.Remove(UnitToDestroy);
		OwnerState->VisibleUnits.Remove(UnitToDestroy);
	}
	if (MyPlayerState)
	{
		MyPlayerState->VisibleUnits.Remove(UnitToDestroy);
		MyPlayerState->OwningUnits.Remove(UnitToDestroy);
	}
	UnitToDestroy->Destroy();
}

void AMousePlayerController::HandBackUnitsDockedWith(const AUnit* LandingCraft)
{
	const APlanet* Planet = LandingCraft->PlanetOrbiting;
	if (!Planet)
	{
		return;
	}
	// Every unit docked there goes back to its builder, whoever owns it; landing craft keep their owners.
	const TArray<AActor*>& Docked = Planet->DockedUnits;
	for (int32 Index = 0; Index < Docked.Num(); ++Index)
	{
		AUnit* Unit = Cast<AUnit>(Docked[Index]);
		if (!Unit || Unit->Type == UnitType::Type_LandingCraft)
		{
			continue;
		}
		AOrvalis_PlayerState* FromState = PlayerStateOf(FindListedController(Unit->OwningPlayerID));
		APlayerController* Builder = FindListedController(Unit->SpawnedPlayerID);
		AOrvalis_PlayerState* BuilderState = PlayerStateOf(Builder);
		// Both players must be found before anything is changed. Otherwise a unit could leave one
		// player's list without entering another's.
		if (!FromState || !BuilderState)
		{
			continue;
		}
		// The removal must come before the additions. For a unit still with its builder both
		// states are the same object, and removing last would take it out of OwningUnits
		// altogether.
		FromState->OwningUnits.Remove(Unit);
		Unit->SetOwner(Builder);
		Unit->OwningPlayerID = Unit->SpawnedPlayerID;
		BuilderState->VisibleUnits.Add(Unit);
		BuilderState->OwningUnits.Add(Unit);
	}
}

void AMousePlayerController::Server_DestroyUnit_Implementation(AUnit* UnitToDestroy)
{
	if (AMousePlayerController* Client = RequestingClient(this); Client && !MayClientDestroy(*Client, UnitToDestroy))
	{
		return;
	}
	DestroyUnit(UnitToDestroy);
}

void AMousePlayerController::ProcessUnitSabotage()
{
	if (!HasAuthority())
	{
		Server_ProcessUnitSabotage();
		return;
	}
	if (!MyPlayerState)
	{
		return;
	}
	// Units taken over during the walk are appended and visited too.
	for (int32 Index = 0; Index < MyPlayerState->OwningUnits.Num(); ++Index)
	{
		AStructure_LandingCraft* LandingCraft = Cast<AStructure_LandingCraft>(MyPlayerState->OwningUnits[Index]);
		if (LandingCraft && LandingCraft->bDocked && LandingCraft->PlanetOrbiting)
		{
			TakeOverUnitsDockedWith(LandingCraft);
		}
	}
}

void AMousePlayerController::TakeOverUnitsDockedWith(AUnit* LandingCraft)
{
	const TArray<AActor*>& Docked = LandingCraft->PlanetOrbiting->DockedUnits;
	for (int32 Index = 0; Index < Docked.Num(); ++Index)
	{
		AUnit* Unit = Cast<AUnit>(Docked[Index]);
		APlayerController* FormerOwner = Unit ? Cast<APlayerController>(Unit->GetOwner()) : nullptr;
		AOrvalis_PlayerState* FormerState = PlayerStateOf(FormerOwner);
		// Passes over units that are already this player's, which includes the landing craft
		// itself. Unlike the hand-back there is no test of the type, so another player's landing
		// craft docked here is taken too, and ProcessUnitSabotage then visits it as one of this
		// player's own.
		if (!FormerOwner || FormerOwner == this || !FormerState)
		{
			continue;
		}
		FormerState->OwningUnits.Remove(Unit);
		// The landing craft leaves the former owner's view, not the unit taken.
		FormerState->VisibleUnits.Remove(LandingCraft);
		Unit->HideUnitInfobox();
		Unit->SetOwner(this);
		// A refinery built by player 0 and taken by player 1 now has OwningPlayerID 1 and
		// SpawnedPlayerID 0. If a landing craft at that planet is destroyed later, the second
		// number sends the refinery back to player 0.
		Unit->OwningPlayerID = GetOwnPlayerID();
		MyPlayerState->VisibleUnits.Add(Unit);
		MyPlayerState->OwningUnits.Add(Unit);
	}
}

void AMousePlayerController::Server_ProcessUnitSabotage_Implementation()
{
	if (AMousePlayerController* Client = RequestingClient(this); Client && !MayClientSabotage(*Client))
	{
		return;
	}
	ProcessUnitSabotage();
}

// What this machine's player sees: the planets' State, his VisibleUnits and the scout's DiscoveredUnits, and which
// unit meshes are shown. Computed on each machine for its own player; nothing here is sent to the server.

namespace
{
void SetMeshVisibility(AUnit* Unit, bool bVisible, bool bPropagateToChildren)
{
	if (Unit->SkelMesh)
	{
		Unit->SkelMesh->SetVisibility(bVisible, bPropagateToChildren);
	}
}
}

void AMousePlayerController::ProcessVisiblePlanetUnits()
{
	if (!MyPlayerState)
	{
		return;
	}
	TArray<AActor*> WorldPlanets;
	UGameplayStatics::GetAllActorsOfClass(this, APlanet::StaticClass(), WorldPlanets);
	// All planets start from Hidden because ApplySensor only ever raises a state, from Hidden to
	// Observable to Visible. The result is the best view that the player's units give, whatever
	// their order in the list. Without the reset, a planet once seen would stay visible after his
	// units had left.
	for (AActor* Actor : WorldPlanets)
	{
		static_cast<APlanet*>(Actor)->State = VisibilityState::Hidden;
	}
	// Pruning comes first: it drops foreign units that were visible, and the sensors then add back
	// those still in reach. In the other order the units just sensed would be removed again.
	PruneVisibleUnits();
	for (int32 Index = 0; Index < MyPlayerState->OwningUnits.Num(); ++Index)
	{
		ApplySensor(MyPlayerState->OwningUnits[Index]);
	}
	// Brings the meshes in line with the lists even when neither pruning nor the sensors changed
	// an entry.
	VisibilityChange();
}

void AMousePlayerController::PruneVisibleUnits()
{
	// In effect the first live own unit with a planet removes every live foreign unit not discovered: a unit is never
	// in both lists of its planet.
	AOrvalis_PlayerState* State = MyPlayerState;
	for (int32 OwnIndex = 0; OwnIndex < State->OwningUnits.Num(); ++OwnIndex)
	{
		const AUnit* Own = State->OwningUnits[OwnIndex];
		if (!IsValid(Own) || !Own->PlanetOrbiting)
		{
			continue;
		}
		const APlanet* Planet = Own->PlanetOrbiting;
		// There is no step in the loop header because RemoveAt slides the next entry into Index.
		// Index moves on only when the entry is kept; otherwise the one after each removed unit
		// would escape the test.
		for (int32 Index = 0; Index < State->VisibleUnits.Num();)
		{
			AUnit* Seen = State->VisibleUnits[Index];
			const bool bRemove = IsValid(Seen) && !State->DiscoveredUnits.Contains(Seen) &&
				Seen->OwningPlayerID != State->PlayerId &&
				!(Planet->OrbitingUnits.Contains(Seen) && Planet->DockedUnits.Contains(Seen));
			if (!bRemove)
			{
				++Index;
				continue;
			}
			State->VisibleUnits.RemoveAt(Index);
			// The removed unit is in neither the visible nor the discovered list now, so this call
			// hides its mesh.
			VisibilityChange();
		}
	}
}

// A basic sensor makes its own planet Observable and lists no units. A better one makes the planet
// Visible and enters the units there in VisibleUnits; an extended one also makes the neighbouring
// planets Observable. A unit without a planet senses nothing.
void AMousePlayerController::ApplySensor(AUnit* Unit)
{
	if (!Unit || !Unit->PlanetOrbiting)
	{
		return;
	}
	APlanet* Planet = Unit->PlanetOrbiting;
	if (Unit->Sensor == SensorStyle::Basic)
	{
		if (Planet->State == VisibilityState::Hidden)
		{
			Planet->State = VisibilityState::Observable;
		}
		return;
	}
	AOrvalis_PlayerState* State = MyPlayerState;
	for (const TArray<AActor*>* List : {&Planet->OrbitingUnits, &Planet->DockedUnits})
	{
		for (int32 Index = 0; Index < List->Num(); ++Index)
		{
			AUnit* Candidate = Cast<AUnit>((*List)[Index]);
			// Discovered units are kept out of VisibleUnits, so the pruning and the showing of
			// meshes treat them apart from sensed ones.
			if (Candidate && !State->DiscoveredUnits.Contains(Candidate) && !State->VisibleUnits.Contains(Candidate))
			{
				State->VisibleUnits.Add(Candidate);
				VisibilityChange();
			}
		}
	}
	Planet->State = VisibilityState::Visible;
	// Planets where discovered units stay become Visible as well, wherever they are. This is
	// reached only through a unit with a better than basic sensor; a player who has none gets no
	// view of those planets from his discoveries.
	for (int32 Index = 0; Index < State->DiscoveredUnits.Num(); ++Index)
	{
		const AUnit* Discovered = State->DiscoveredUnits[Index];
		if (Discovered && Discovered->PlanetOrbiting)
		{
			Discovered->PlanetOrbiting->State = VisibilityState::Visible;
		}
	}
	if (Unit->Sensor != SensorStyle::Extended)
	{
		return;
	}
	for (APlanet* Adjacent : Planet->AdjacentPlanets)
	{
		// A neighbour already made Visible by another unit must not fall back to Observable, or
		// the result would depend on the order of the units.
		if (Adjacent && Adjacent->State != VisibilityState::Visible)
		{
			Adjacent->State = VisibilityState::Observable;
		}
	}
}

// Sorts the units of the world into three cases: those in VisibleUnits are shown with their child
// components, those only discovered are left as they are, and the rest are hidden. It reads the
// lists and changes none, so it can be called after each single change to them.
void AMousePlayerController::VisibilityChange()
{
	if (!MyPlayerState)
	{
		return;
	}
	const AOrvalis_PlayerState* State = MyPlayerState;
	for (int32 Index = 0; Index < State->VisibleUnits.Num(); ++Index)
	{
		if (AUnit* Unit = State->VisibleUnits[Index])
		{
			SetMeshVisibility(Unit, true, true);
		}
	}
	TArray<AActor*> WorldUnits;
	UGameplayStatics::GetAllActorsOfClass(this, AUnit::StaticClass(), WorldUnits);
	// Discovered units that are not visible keep the visibility they have.
	for (AActor* Actor : WorldUnits)
	{
		AUnit* Unit = static_cast<AUnit*>(Actor);
		if (!State->VisibleUnits.Contains(Unit) && !State->DiscoveredUnits.Contains(Unit))
		{
			SetMeshVisibility(Unit, false, true);
		}
	}
}

void AMousePlayerController::DiscoverUnit(APlanet* LocalTargetPlanet)
{
	if (!MyPlayerState || !LocalTargetPlanet)
	{
		return;
	}
	// A copy, because the shuffle would otherwise reorder the planet's own list. Taking the first
	// match after the shuffle makes the pick a random one among orbiting and docked units alike.
	TArray<AActor*> Candidates = LocalTargetPlanet->OrbitingUnits;
	Candidates.Append(LocalTargetPlanet->DockedUnits);
	ShuffleArray(Candidates);
	for (AActor* Candidate : Candidates)
	{
		AUnit* Unit = Cast<AUnit>(Candidate);
		// Units already discovered are passed over, so repeated discoveries at one planet turn up
		// a different unit each time, until none is left and the call changes nothing.
		if (Unit && Unit->OwningPlayerID != MyPlayerState->PlayerId && !MyPlayerState->DiscoveredUnits.Contains(Unit))
		{
			// One unit per discovery; its mesh is shown without its children.
			MyPlayerState->DiscoveredUnits.Add(Unit);
			SetMeshVisibility(Unit, true, false);
			return;
		}
	}
}

void AMousePlayerController::ShuffleArray(TArray<AActor*>& UnitArray)
{
	// rand is called once per entry, the last included, so that the machine's sequence advances by the length.
	const int32 Count = UnitArray.Num();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const int32 Remaining = Count - Index;
		const int32 Roll = rand();
		// Scales the roll to an offset from 0 to Remaining - 1. With four entries at Index 1,
		// Remaining is 3, and a roll of 20000 gives 1.83, cut to 1, so entries 1 and 2 change
		// places. A roll of 32767 gives exactly 3, which would reach past the end; the minimum
		// brings it back to 2.
		const int32 Offset = FMath::Min(
			static_cast<int32>(static_cast<float>(Roll) / 32767.0f * static_cast<float>(Remaining)), Remaining - 1);
		if (Offset != 0)
		{
			UnitArray.Swap(Index, Index + Offset);
		}
	}
}
