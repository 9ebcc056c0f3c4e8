#include "game/MousePlayerController.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/input/InputComponent.h"
#include "engine/object/ClassBuilder.h"
#include "engine/object/TypeRegistry.h"
#include "engine/world/World.h"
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
const FName NAME_Client_VisibilityChange("Client_VisibilityChange");
const FName NAME_PlayNextPhaseSound("PlayNextPhaseSound");
const FName NAME_Server_NextPhase("Server_NextPhase");
const FName NAME_Server_VisibilityChange("Server_VisibilityChange");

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
}

void AMousePlayerController::DescribeClass(TClassBuilder<AMousePlayerController>& Class)
{
	// PlayerPawn joins the reflection with the camera pawn's class.
	Class.Flags(CLASS_Config | CLASS_NotPlaceable).Config("Game")
		.Property("Action", &AMousePlayerController::Action, CPF_Edit | CPF_BlueprintReadWrite)
		.Property("MyPlayerState", &AMousePlayerController::MyPlayerState, CPF_BlueprintReadWrite)
		.Property("RepPlayerState", &AMousePlayerController::RepPlayerState, CPF_BlueprintAssignable | CPF_BlueprintCallable)
		.Property("SelectedUnit", &AMousePlayerController::SelectedUnit, CPF_BlueprintReadWrite)
		.Property("GameMode", &AMousePlayerController::GameMode, CPF_BlueprintReadOnly)
		.Property("GameState", &AMousePlayerController::GameState, CPF_BlueprintReadOnly)
		.Property("TargetPlanet", &AMousePlayerController::TargetPlanet, CPF_EditDefaultsOnly | CPF_Private)
		.Property("PreviousOrbitingPlanet", &AMousePlayerController::PreviousOrbitingPlanet, CPF_EditDefaultsOnly | CPF_Private)
		.Property("Planets", &AMousePlayerController::Planets, CPF_Private)
		.Property("BomberToSpawn", &AMousePlayerController::BomberToSpawn, CPF_BlueprintReadWrite)
		.Property("HunterToSpawn", &AMousePlayerController::HunterToSpawn, CPF_BlueprintReadWrite)
		.Property("ScoutToSpawn", &AMousePlayerController::ScoutToSpawn, CPF_BlueprintReadWrite)
		.Property("DecieverToSpawn", &AMousePlayerController::DecieverToSpawn, CPF_BlueprintReadWrite)
		.Property("ConstructorToSpawn", &AMousePlayerController::ConstructorToSpawn, CPF_BlueprintReadWrite)
		.Property("WormholegeneratorToSpawn", &AMousePlayerController::WormholegeneratorToSpawn, CPF_BlueprintReadWrite)
		.Property("ShipyardToSpawn", &AMousePlayerController::ShipyardToSpawn, CPF_BlueprintReadWrite)
		.Property("RefineryToSpawn", &AMousePlayerController::RefineryToSpawn, CPF_BlueprintReadWrite)
		.Property("MaintenanceCenterToSpawn", &AMousePlayerController::MaintenanceCenterToSpawn, CPF_BlueprintReadWrite)
		.Property("LandingCraftToSpawn", &AMousePlayerController::LandingCraftToSpawn, CPF_BlueprintReadWrite)
		.Function("NextPhase", &AMousePlayerController::NextPhase, FUNC_BlueprintCallable, {"PlayerID", "bReady"})
		.Function("SkipPhase", &AMousePlayerController::SkipPhase, FUNC_BlueprintCallable)
		.Function("GenerateResources", &AMousePlayerController::GenerateResources)
		.Function("TravelSoundParticle", &AMousePlayerController::TravelSoundParticle)
		.RemoteCall("Client_VisibilityChange", &AMousePlayerController::Client_VisibilityChange_Implementation,
			FUNC_NetClient | FUNC_NetValidate | FUNC_BlueprintCallable, &AMousePlayerController::Client_VisibilityChange_Validate)
		.RemoteCall("Server_NextPhase", &AMousePlayerController::Server_NextPhase_Implementation,
			FUNC_NetServer | FUNC_NetValidate | FUNC_BlueprintCallable, &AMousePlayerController::Server_NextPhase_Validate,
			{"PlayerID", "bReady"})
		.RemoteCall("Server_VisibilityChange", &AMousePlayerController::Server_VisibilityChange_Implementation,
			FUNC_NetServer | FUNC_NetValidate | FUNC_BlueprintCallable, &AMousePlayerController::Server_VisibilityChange_Validate)
		.Event<bool>("PlayNextPhaseSound", FUNC_None, {"bSetReady"});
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
	// The other actions bind with their handlers, which the selection and command issue brings.
	InputComponent->BindAction(FName("NextPhase"), IE_Released, this, &AMousePlayerController::SkipPhase);
	bShowMouseCursor = true;
	bEnableClickEvents = true;
}

void AMousePlayerController::NextPhase(int32 InPlayerID, bool bReady)
{
	if (!GameState || !MyPlayerState)
	{
		return;
	}
	GameState->PlayerID = MyPlayerState->PlayerId;
	PlayNextPhaseSound(bReady);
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

void AMousePlayerController::GenerateResources()
{
}

void AMousePlayerController::TravelSoundParticle()
{
}

void AMousePlayerController::Client_VisibilityChange()
{
	ProcessEventByName(NAME_Client_VisibilityChange);
}

void AMousePlayerController::Server_VisibilityChange()
{
	ProcessEventByName(NAME_Server_VisibilityChange);
}

void AMousePlayerController::Server_NextPhase(int32 InPlayerID, bool bReady)
{
	ProcessEventByName(NAME_Server_NextPhase, InPlayerID, bReady);
}

void AMousePlayerController::PlayNextPhaseSound(bool bSetReady)
{
	ProcessEventByName(NAME_PlayNextPhaseSound, bSetReady);
}

void AMousePlayerController::Client_VisibilityChange_Implementation()
{
}

bool AMousePlayerController::Client_VisibilityChange_Validate()
{
	return true;
}

void AMousePlayerController::Server_VisibilityChange_Implementation()
{
}

bool AMousePlayerController::Server_VisibilityChange_Validate()
{
	return true;
}

void AMousePlayerController::Server_NextPhase_Implementation(int32 InPlayerID, bool bReady)
{
	NextPhase(InPlayerID, bReady);
}

bool AMousePlayerController::Server_NextPhase_Validate(int32 InPlayerID, bool bReady)
{
	return true;
}
