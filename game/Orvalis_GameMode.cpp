/*
 * Keeps the server's record of who plays and what the map holds. A login gets a place in two
 * parallel lists and an id counted up alongside, and the lists are then copied into the game
 * state, which runs the phases. A logout removes the player's units from the shared lists before
 * destroying them, empties his place, and tells the game state last. The copy has a target only
 * after BeginPlay has found the game state.
 */
#include "game/Orvalis_GameMode.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/framework/Pawn.h"
#include "engine/framework/PlayerController.h"
#include "engine/framework/PlayerState.h"
#include "engine/world/World.h"
#include "game/JsonParser.h"
#include "game/LevelGenerator.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

IMPLEMENT_STRUCT(FPlanetToBeSpawned, "/Script/UE4_Orvalis")
IMPLEMENT_CLASS(AOrvalis_GameMode, "/Script/UE4_Orvalis")

void FPlanetToBeSpawned::DescribeStruct(TStructBuilder<FPlanetToBeSpawned>& Struct)
{
	Struct.Property("Location", &FPlanetToBeSpawned::Location)
		.Property("PlanetType", &FPlanetToBeSpawned::PlanetType)
		.Property("AtmosphereType", &FPlanetToBeSpawned::AtmosphereType)
		.Property("Scale", &FPlanetToBeSpawned::Scale);
}

void AOrvalis_GameMode::DescribeClass(TClassBuilder<AOrvalis_GameMode>& Class)
{
	Class.Flags(CLASS_Config | CLASS_NotPlaceable | CLASS_Transient)
		.Config("Game")
		.Property("Pawn", &AOrvalis_GameMode::Pawn, CPF_EditDefaultsOnly)
		.Property("LocalGameState", &AOrvalis_GameMode::LocalGameState)
		.Property("JsonParser", &AOrvalis_GameMode::JsonParser)
		.Property("PlanetsToBeSpawned", &AOrvalis_GameMode::PlanetsToBeSpawned)
		.Property("Planets", &AOrvalis_GameMode::Planets)
		.Property("Hyperroutes", &AOrvalis_GameMode::Hyperroutes)
		.Property("PlayerControllerList", &AOrvalis_GameMode::PlayerControllerList)
		.Property("PlayerPhaseCompleted", &AOrvalis_GameMode::PlayerPhaseCompleted)
		.Property("UpdateID", &AOrvalis_GameMode::UpdateID)
		.Property("PlanetToSpawn", &AOrvalis_GameMode::PlanetToSpawn, CPF_EditDefaultsOnly)
		.Property("HyperrouteToSpawn", &AOrvalis_GameMode::HyperrouteToSpawn, CPF_EditDefaultsOnly)
		.Function("GenerateLevel", &AOrvalis_GameMode::GenerateLevel, FUNC_BlueprintCallable);
}

AOrvalis_GameMode::AOrvalis_GameMode()
{
	SetReplicates(false);
}

void AOrvalis_GameMode::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	JsonParser = World ? World->SpawnActor<AJsonParser>(FVector::ZeroVector, FRotator::ZeroRotator) : nullptr;
	LocalGameState = World ? Cast<AOrvalis_GameState>(World->GetGameState()) : nullptr;
}

void AOrvalis_GameMode::PostLogin(APlayerController* NewPlayer)
{
	Super::PostLogin(NewPlayer);
	PlayerControllerList.Add(NewPlayer);
	PlayerPhaseCompleted.Add(false);
	MirrorPlayerListsIntoGameState();
	if (NewPlayer && NewPlayer->PlayerState)
	{
		// Ids and places both count from 0, so the second login has id 1 and index 1. This holds
		// as long as each login brings a player state, since the id advances only here.
		NewPlayer->PlayerState->SetPlayerId(UpdateID);
		++UpdateID;
	}
}

void AOrvalis_GameMode::Logout(AController* Exiting)
{
	APlayerController* Controller = Cast<APlayerController>(Exiting);
	// The base alone handles a controller that is not in the list, which includes one whose place
	// has already been emptied.
	const int32 Index = Controller ? PlayerControllerList.Find(Controller) : INDEX_NONE;
	if (Index == INDEX_NONE)
	{
		Super::Logout(Exiting);
		return;
	}
	AOrvalis_PlayerState* State = Cast<AOrvalis_PlayerState>(Controller->PlayerState);
	const int32 ID = Controller->PlayerState ? Controller->PlayerState->GetPlayerId() : Index;
	RemoveUnitsOf(*Controller, State);
	// His place stays, so that the ids of the others still index the lists.
	PlayerControllerList[Index] = nullptr;
	if (PlayerPhaseCompleted.IsValidIndex(ID))
	{
		PlayerPhaseCompleted[ID] = true;
	}
	Super::Logout(Exiting);
	// This comes last because it can begin the next phase at once, and by then the units and the
	// list entry have to be gone.
	if (LocalGameState)
	{
		LocalGameState->PlayerLeft(ID, Controller);
	}
}

void AOrvalis_GameMode::RemoveUnitsOf(const AController& Departed, AOrvalis_PlayerState* State)
{
	// A copy, because ForgetUnit removes entries from OwningUnits while the loop below runs. Units
	// owned by the controller but absent from that list are added from the world, without
	// duplicates.
	TArray<AUnit*> Units = State ? State->OwningUnits : TArray<AUnit*>();
	TArray<AActor*> Actors;
	UGameplayStatics::GetAllActorsOfClass(this, AUnit::StaticClass(), Actors);
	for (AActor* Actor : Actors)
	{
		if (Actor->GetOwner() == &Departed)
		{
			Units.AddUnique(Cast<AUnit>(Actor));
		}
	}
	int32 Removed = 0;
	for (AUnit* Unit : Units)
	{
		if (IsValid(Unit))
		{
			ForgetUnit(Unit);
			Unit->Destroy();
			++Removed;
		}
	}
	GetLog().Log("{} left; {} of his units leave the match with him", Departed.GetName(), Removed);
}

void AOrvalis_GameMode::ForgetUnit(AUnit* Unit)
{
	for (APlanet* Planet : Planets)
	{
		if (Planet)
		{
			Planet->OrbitingUnits.Remove(Unit);
			Planet->DockedUnits.Remove(Unit);
		}
	}
	// Other players may have the unit among their visible or discovered ones, so everyone's lists
	// are searched. The departing player's own lists are reached only while his place is still
	// filled.
	for (APlayerController* Controller : PlayerControllerList)
	{
		if (AOrvalis_PlayerState* State = Controller ? Cast<AOrvalis_PlayerState>(Controller->PlayerState) : nullptr)
		{
			State->OwningUnits.Remove(Unit);
			State->VisibleUnits.Remove(Unit);
			State->DiscoveredUnits.Remove(Unit);
		}
	}
}

void AOrvalis_GameMode::GenerateLevel()
{
	FLevelGenerator(*this).Generate();
}

void AOrvalis_GameMode::MirrorPlayerListsIntoGameState()
{
	// Before begin-play (the host's own login) the game state is not known yet and is left alone.
	if (!LocalGameState)
	{
		return;
	}
	// Whole lists are copied, so logins from before begin-play are caught up at the next one. The
	// copy also replaces ready flags set in the game state since. The number counts emptied places
	// too.
	LocalGameState->PlayerControlNum = PlayerControllerList.Num();
	LocalGameState->PlayerControlStateList = PlayerControllerList;
	LocalGameState->PlayerPhaseCompleted = PlayerPhaseCompleted;
}
