/*
 * Chooses the classes a match is made of and gives each player who logs in a home planet and four
 * units. The login event only starts a one-shot timer of 0.1 seconds; its callback does the
 * giving, since it needs the player's id and the finished planets. A player gets nothing if the
 * setting is off, his state is of another class or there are no planets by then.
 */
#include "content/BP_OrvalisGameMode.h"

#include "content/BP_Hyperroute.h"
#include "content/BP_MatchGameState.h"
#include "content/BP_MousePlayerController.h"
#include "content/BP_OrvalisPawn.h"
#include "content/BP_Planet.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Unit.h"

IMPLEMENT_CLASS(ABP_OrvalisGameMode, "/Game/Blueprints")

void ABP_OrvalisGameMode::DescribeClass(TClassBuilder<ABP_OrvalisGameMode>& Class)
{
	Class.Property("bGiveStartingFleets", &ABP_OrvalisGameMode::bGiveStartingFleets, CPF_EditDefaultsOnly)
		.Implements("K2_PostLogin", &ABP_OrvalisGameMode::OnPostLogin);
}

ABP_OrvalisGameMode::ABP_OrvalisGameMode()
{
	DefaultPawnClass = ABP_OrvalisPawn::StaticClass();
	PlayerControllerClass = ABP_MousePlayerController::StaticClass();
	GameStateClass = ABP_MatchGameState::StaticClass();
	PlayerStateClass = AOrvalis_PlayerState::StaticClass();
	PlanetToSpawn = ABP_Planet::StaticClass();
	HyperrouteToSpawn = ABP_Hyperroute::StaticClass();
}

void ABP_OrvalisGameMode::OnPostLogin(APlayerController* NewPlayer)
{
	AMousePlayerController* Player = Cast<AMousePlayerController>(NewPlayer);
	if (!Player || !GetWorld())
	{
		return;
	}
	// A short delay: the player gets his id after this event, and the host logs in before the map is built.
	FTimerHandle Handle;
	// The player may leave or the mode be destroyed before the timer fires; weak pointers let the
	// callback notice and do nothing.
	const TWeakObjectPtr<AMousePlayerController> WeakPlayer(Player);
	const TWeakObjectPtr<ABP_OrvalisGameMode> WeakMode(this);
	GetWorldTimerManager().SetTimer(
		Handle,
		[WeakPlayer, WeakMode] {
			if (WeakPlayer.IsValid() && WeakMode.IsValid())
			{
				WeakMode->GiveStartingFleet(WeakPlayer.Get());
			}
		},
		0.1f, false);
}

void ABP_OrvalisGameMode::GiveStartingFleet(AMousePlayerController* Player)
{
	AOrvalis_PlayerState* State = Cast<AOrvalis_PlayerState>(Player->PlayerState);
	// The test for planets also protects the remainder below from a division by zero. With 12
	// planets the ids 1, 2 and 3 get the planets 5, 10 and 3.
	if (!bGiveStartingFleets || !State || Planets.IsEmpty())
	{
		return;
	}
	// Home planets spread over the map, one player after the other.
	State->HomePlanet = (State->GetPlayerId() * 5) % Planets.Num();
	for (TSubclassOf<AUnit> UnitClass :
		{Player->HunterToSpawn, Player->ScoutToSpawn, Player->ConstructorToSpawn, Player->RefineryToSpawn})
	{
		Player->SpawnUnit(UnitClass, State->HomePlanet);
	}
}
