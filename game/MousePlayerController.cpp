#include "game/MousePlayerController.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/input/InputComponent.h"
#include "engine/object/ClassBuilder.h"
#include "engine/object/TypeRegistry.h"
#include "engine/world/TimerManager.h"
#include "engine/world/World.h"
#include "game/OrvalisPawn.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

#include <memory>

IMPLEMENT_ENUM(ActionType, "/Script/UE4_Orvalis")
IMPLEMENT_CLASS(AMousePlayerController, "/Script/UE4_Orvalis")

namespace
{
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
		.Function("SpawnUnit", &FController::SpawnUnit, FUNC_BlueprintCallable, {"UnitClass", "PlanetID", "ReturnValue"})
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
		.Property("PreviousOrbitingPlanet", &AMousePlayerController::PreviousOrbitingPlanet, CPF_EditDefaultsOnly | CPF_Private)
		.Property("Planets", &AMousePlayerController::Planets, CPF_Private);
	DescribeSpawnableClasses(Class);
	DescribeCallableFunctions(Class);
	DescribeNativeFunctions(Class);
	constexpr uint32 ServerCall = FUNC_NetServer | FUNC_NetValidate;
	constexpr uint32 ClientCall = FUNC_NetClient | FUNC_NetValidate;
	Class.RemoteCall("Client_GenerateResources", &AMousePlayerController::Client_GenerateResources_Implementation, FUNC_NetClient)
		.RemoteCall("Client_VisibilityChange", &AMousePlayerController::Client_VisibilityChange_Implementation,
			ClientCall | FUNC_BlueprintCallable, &AMousePlayerController::Client_VisibilityChange_Validate)
		.Event<bool>("PlayNextPhaseSound", FUNC_None, {"bSetReady"})
		.Event("PlayNoActionsLeftSound", FUNC_BlueprintCallable)
		.Event("PlayNoResourcesSound", FUNC_BlueprintCallable)
		.RemoteCall("Server_DestroyUnit", &AMousePlayerController::Server_DestroyUnit_Implementation, ServerCall,
			&AMousePlayerController::Server_DestroyUnit_Validate, {"UnitToDestroy"})
		.RemoteCall("Server_NextPhase", &AMousePlayerController::Server_NextPhase_Implementation, ServerCall | FUNC_BlueprintCallable,
			&AMousePlayerController::Server_NextPhase_Validate, {"PlayerID", "bReady"})
		.RemoteCall("Server_PlayDestroy", &AMousePlayerController::Server_PlayDestroy_Implementation, ServerCall | FUNC_BlueprintCallable,
			&AMousePlayerController::Server_PlayDestroy_Validate, {"DestroyingUnit"})
		.RemoteCall("Server_PlayDestroyed", &AMousePlayerController::Server_PlayDestroyed_Implementation, ServerCall | FUNC_BlueprintCallable,
			&AMousePlayerController::Server_PlayDestroyed_Validate, {"DestroyedUnit"})
		.RemoteCall("Server_ProcessUnitSabotage", &AMousePlayerController::Server_ProcessUnitSabotage_Implementation,
			ServerCall | FUNC_BlueprintCallable, &AMousePlayerController::Server_ProcessUnitSabotage_Validate)
		.RemoteCall("Server_SpawnUnit", &AMousePlayerController::Server_SpawnUnit_Implementation, ServerCall,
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
	GameMode = World ? Cast<AOrvalis_GameMode>(World->GetAuthGameMode()) : nullptr;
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

int32 AMousePlayerController::GetOwnPlayerID() const
{
	return PlayerState ? PlayerState->PlayerId : -1;
}

bool AMousePlayerController::IsOwnUnit(const AUnit* Unit) const
{
	return Unit && MyPlayerState && Unit->OwningPlayerID == MyPlayerState->PlayerId;
}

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
