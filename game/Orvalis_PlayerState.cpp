/*
 * Holds one player's match record for the engine: reflection exposes its fields to content, the
 * constructor sets the starting values, and replication carries part of it to clients. Resources,
 * spending, the three unit lists and the home planet travel over the network; the mothership
 * order, bPhaseComplete and the GameState pointer do not, so each machine has its own values for
 * those.
 */
#include "game/Orvalis_PlayerState.h"

#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"
#include "game/Orvalis_GameState.h"
#include "game/Unit.h"

IMPLEMENT_CLASS(AOrvalis_PlayerState, "/Script/UE4_Orvalis")

void AOrvalis_PlayerState::DescribeClass(TClassBuilder<AOrvalis_PlayerState>& Class)
{
	// A property flagged CPF_Net here needs its line in GetLifetimeReplicatedProps too; the two
	// lists name the same six properties.
	Class.Flags(CLASS_Config | CLASS_NotPlaceable)
		.Config("Engine")
		.Property("GameState", &AOrvalis_PlayerState::GameState)
		.Property("bPhaseComplete", &AOrvalis_PlayerState::bPhaseComplete, CPF_BlueprintReadWrite)
		.Property("Resources", &AOrvalis_PlayerState::Resources, CPF_Net | CPF_BlueprintReadWrite)
		.Property("ResourcesToBeSpent", &AOrvalis_PlayerState::ResourcesToBeSpent, CPF_Net | CPF_BlueprintReadWrite)
		.Property("bMothershipConstructing", &AOrvalis_PlayerState::bMothershipConstructing, CPF_BlueprintReadWrite)
		.Property(
			"MothershipConstructingCost", &AOrvalis_PlayerState::MothershipConstructingCost, CPF_BlueprintReadWrite)
		.Property("MothershipUnitToSpawn", &AOrvalis_PlayerState::MothershipUnitToSpawn, CPF_BlueprintReadWrite)
		.Property("OwningUnits", &AOrvalis_PlayerState::OwningUnits, CPF_Net | CPF_BlueprintReadWrite)
		.Property("VisibleUnits", &AOrvalis_PlayerState::VisibleUnits, CPF_Net | CPF_BlueprintReadWrite)
		.Property("DiscoveredUnits", &AOrvalis_PlayerState::DiscoveredUnits, CPF_Net | CPF_BlueprintReadWrite)
		.Property("HomePlanet", &AOrvalis_PlayerState::HomePlanet, CPF_Net | CPF_BlueprintReadWrite)
		.Function("VisibilitySetting", &AOrvalis_PlayerState::VisibilitySetting);
}

AOrvalis_PlayerState::AOrvalis_PlayerState()
{
	bPhaseComplete = false;
	// Runs after the header's initialisers and overrides them, so a new starting amount has to be
	// changed here.
	Resources = 20.0f;
	ResourcesToBeSpent = 0.0f;
	MothershipUnitToSpawn = nullptr;
}

void AOrvalis_PlayerState::BeginPlay()
{
	Super::BeginPlay();
	const UWorld* World = GetWorld();
	// Stays null without a world, or when the world's game state is missing or of another class.
	// The lookup happens once.
	GameState = World ? Cast<AOrvalis_GameState>(World->GetGameState()) : nullptr;
}

void AOrvalis_PlayerState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	// The base adds its own properties first; without this call they would no longer replicate.
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AOrvalis_PlayerState, Resources);
	DOREPLIFETIME(AOrvalis_PlayerState, ResourcesToBeSpent);
	DOREPLIFETIME(AOrvalis_PlayerState, OwningUnits);
	DOREPLIFETIME(AOrvalis_PlayerState, VisibleUnits);
	DOREPLIFETIME(AOrvalis_PlayerState, DiscoveredUnits);
	DOREPLIFETIME(AOrvalis_PlayerState, HomePlanet);
}

void AOrvalis_PlayerState::VisibilitySetting() {}
