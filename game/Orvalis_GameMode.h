#pragma once

#include "engine/core/Map.h"
#include "engine/framework/GameModeBase.h"
#include "engine/object/StructBuilder.h"

class AJsonParser;
class AOrvalis_GameState;
class AOrvalis_PlayerState;
class APlanet;
class AUnit;

// A planet read from the level file and waiting for GenerateLevel.
struct FPlanetToBeSpawned
{
	DECLARE_STRUCT(FPlanetToBeSpawned)

	FVector Location = FVector::ZeroVector;
	FString PlanetType;
	FString AtmosphereType;
	float Scale = 0.0f;

	friend bool operator==(const FPlanetToBeSpawned&, const FPlanetToBeSpawned&) = default;
};

// The match's set-up on the server: the level reader, logins with their player ids, and the data of the map.
class AOrvalis_GameMode : public AGameModeBase
{
	DECLARE_CLASS(AOrvalis_GameMode, AGameModeBase)
public:
	AOrvalis_GameMode();

	void BeginPlay() override;
	void PostLogin(APlayerController* NewPlayer) override;
	// A player left: his units leave the match with him, and he no longer holds up a phase.
	void Logout(AController* Exiting) override;

	// Spawns the planets and hyperroutes read by the level reader; the level's content calls it once.
	void GenerateLevel();

	TSubclassOf<APawn> Pawn;
	AOrvalis_GameState* LocalGameState = nullptr;
	AJsonParser* JsonParser = nullptr;
	// Keyed by planet id: the position in the level file's "Planets".
	TMap<int32, FPlanetToBeSpawned> PlanetsToBeSpawned;
	TArray<APlanet*> Planets;
	// "PlanetOne:PlanetTwo", as the level file spells them.
	TArray<FString> Hyperroutes;
	// Every login in login order; a player who leaves keeps his place, emptied.
	TArray<APlayerController*> PlayerControllerList;
	// Ready flags, one per login, always added as not ready; true for a player who left.
	TArray<bool> PlayerPhaseCompleted;
	// The player id of the next login.
	int32 UpdateID = 0;
	TSubclassOf<APlanet> PlanetToSpawn;
	// Has to name AHyperroute or a subclass.
	TSubclassOf<AActor> HyperrouteToSpawn;

private:
	void MirrorPlayerListsIntoGameState();
	void RemoveUnitsOf(const AController& Departed, AOrvalis_PlayerState* State);
	void ForgetUnit(AUnit* Unit);
};
