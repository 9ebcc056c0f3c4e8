/*
 * Brings players into a match and takes them out again. InitGameState comes first, then for each
 * player Login spawns the controller and its player state, and PostLogin raises the content event
 * and provides a pawn through RestartPlayer. Logout takes the same objects down. The classes
 * spawned come from properties a content subclass may change, with engine classes standing in for
 * an unset controller, game state or player state.
 */
#include "engine/framework/GameModeBase.h"

#include "engine/framework/GameStateBase.h"
#include "engine/framework/Pawn.h"
#include "engine/framework/PlayerController.h"
#include "engine/framework/PlayerState.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(AGameModeBase, "/Script/Engine")

void AGameModeBase::DescribeClass(TClassBuilder<AGameModeBase>& Class)
{
	Class.Property("DefaultPawnClass", &AGameModeBase::DefaultPawnClass, CPF_EditDefaultsOnly)
		.Property("PlayerControllerClass", &AGameModeBase::PlayerControllerClass, CPF_EditDefaultsOnly)
		.Property("GameStateClass", &AGameModeBase::GameStateClass, CPF_EditDefaultsOnly)
		.Property("PlayerStateClass", &AGameModeBase::PlayerStateClass, CPF_EditDefaultsOnly)
		.Property("HUDClass", &AGameModeBase::HUDClass, CPF_EditDefaultsOnly)
		.Property("GameState", &AGameModeBase::GameState)
		.Event<APlayerController*>("K2_PostLogin", FUNC_None, {"NewPlayer"});
}

AGameModeBase::AGameModeBase()
{
	// DefaultPawnClass gets no default here: until a subclass names one, RestartPlayer spawns
	// nothing.
	PlayerControllerClass = APlayerController::StaticClass();
	GameStateClass = AGameStateBase::StaticClass();
	PlayerStateClass = APlayerState::StaticClass();
	HUDClass = AHUD::StaticClass();
	SetReplicates(false);
}

void AGameModeBase::InitGameState()
{
	// A subclass may have cleared the property, so the engine's class is used rather than none.
	UClass* Class = GameStateClass ? GameStateClass.Get() : AGameStateBase::StaticClass();
	GameState = GetWorld()->SpawnActor<AGameStateBase>(Class, FVector::ZeroVector, FRotator::ZeroRotator);
}

APlayerController* AGameModeBase::Login(UNetConnection* Connection, FString& OutError)
{
	UClass* ControllerClass = PlayerControllerClass ? PlayerControllerClass.Get() : APlayerController::StaticClass();
	// The controller begins play only once it has its player state, as every login promises.
	FActorSpawnParameters ControllerParams;
	ControllerParams.bDeferBeginPlay = true;
	APlayerController* Controller = GetWorld()->SpawnActor<APlayerController>(
		ControllerClass, FVector::ZeroVector, FRotator::ZeroRotator, ControllerParams);
	if (!Controller)
	{
		OutError = "the player controller could not be spawned";
		return nullptr;
	}
	Controller->SetNetConnection(Connection);
	if (Connection)
	{
		// A remote player's own machine drives this controller, so the far end gets the autonomous
		// role. The local player has no connection and skips this.
		Controller->SetRemoteRole(ROLE_AutonomousProxy);
	}
	UClass* StateClass = PlayerStateClass ? PlayerStateClass.Get() : APlayerState::StaticClass();
	FActorSpawnParameters StateParams;
	// The player state is owned by its controller, which must therefore be spawned first.
	StateParams.Owner = Controller;
	Controller->PlayerState =
		GetWorld()->SpawnActor<APlayerState>(StateClass, FVector::ZeroVector, FRotator::ZeroRotator, StateParams);
	// A player joining a world already in play gets the deferred begin-play now, with PlayerState
	// assigned. During a map load the local player logs in before the world begins play, so
	// nothing is dispatched here.
	if (GetWorld()->HasBegunPlay())
	{
		Controller->DispatchBeginPlay();
	}
	return Controller;
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	// The event comes before the pawn. If its handler makes the player possess one, RestartPlayer
	// finds it and spawns no second.
	K2_PostLogin(NewPlayer);
	if (NewPlayer)
	{
		RestartPlayer(NewPlayer);
	}
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
	// A player who still has a pawn keeps it: to get a fresh one, the old pawn must be released
	// first.
	if (!DefaultPawnClass || !NewPlayer || NewPlayer->GetPawn())
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = NewPlayer;
	if (APawn* Pawn =
			GetWorld()->SpawnActor<APawn>(DefaultPawnClass.Get(), FVector::ZeroVector, FRotator::ZeroRotator, Params))
	{
		NewPlayer->Possess(Pawn);
	}
}

void AGameModeBase::Logout(AController* Exiting)
{
	if (!Exiting)
	{
		return;
	}
	// The pawn is held in a local because UnPossess clears the controller's pointer to it before
	// it can be destroyed.
	if (APawn* Pawn = Exiting->GetPawn())
	{
		Exiting->UnPossess();
		Pawn->Destroy();
	}
	if (Exiting->PlayerState)
	{
		Exiting->PlayerState->Destroy();
	}
	// The controller goes last, since the pawn and the player state are reached through it.
	Exiting->Destroy();
}

void AGameModeBase::K2_PostLogin(APlayerController* NewPlayer)
{
	ProcessEventByName(FName("K2_PostLogin"), NewPlayer);
}

IMPLEMENT_CLASS(AHUD, "/Script/Engine")

void AHUD::DescribeClass(TClassBuilder<AHUD>&) {}
