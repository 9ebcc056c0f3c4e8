#pragma once

#include "engine/actor/Actor.h"

class AController;
class AGameStateBase;
class AHUD;
class APawn;
class APlayerController;
class APlayerState;
class UNetConnection;

// The rules of a match, on the server only. A content subclass names the classes it spawns for each player.
class AGameModeBase : public AActor
{
	DECLARE_CLASS(AGameModeBase, AActor)
public:
	AGameModeBase();

	TSubclassOf<APawn> DefaultPawnClass;
	TSubclassOf<APlayerController> PlayerControllerClass;
	TSubclassOf<AGameStateBase> GameStateClass;
	TSubclassOf<APlayerState> PlayerStateClass;
	TSubclassOf<AHUD> HUDClass;

	// Spawns the game state from GameStateClass; the machine calls it right after spawning the game mode.
	virtual void InitGameState();
	AGameStateBase* GetGameState() const { return GameState; }

	// A player arrives: his controller and player state are spawned (Connection is null for the local player).
	virtual APlayerController* Login(UNetConnection* Connection, FString& OutError);
	// Raises K2_PostLogin, then gives the player a pawn.
	virtual void PostLogin(APlayerController* NewPlayer);
	// A player leaves: his pawn, player state and controller are destroyed.
	virtual void Logout(AController* Exiting);

	// Content event.
	void K2_PostLogin(APlayerController* NewPlayer);

	virtual void RestartPlayer(AController* NewPlayer);

	AGameStateBase* GameState = nullptr;
};

// Shown on screen by the content; headless, a class the game mode names.
class AHUD : public AActor
{
	DECLARE_CLASS(AHUD, AActor)
};
