/*
 * Gives the player controller its text commands, its unit classes and its handlers for the game's
 * events. DescribeClass registers them all by name; the constructor fills in the classes that can
 * be spawned. The player state reaches MyPlayerState through a delegate bound at begin play, and
 * the ready command and mothership orders depend on it. Orders for units are only noted on the
 * builder or the player state here. Sounds, the maintenance notice and the local player's news
 * become log lines.
 */
#include "content/BP_MousePlayerController.h"

#include "content/BP_Units.h"
#include "engine/object/ClassBuilder.h"
#include "game/ClientRequestRules.h"
#include "game/Orvalis_PlayerState.h"

IMPLEMENT_CLASS(ABP_MousePlayerController, "/Game/Blueprints")

void ABP_MousePlayerController::DescribeClass(TClassBuilder<ABP_MousePlayerController>& Class)
{
	// Details and completions are attached to a command by its name, so renaming "build", "click"
	// or "dock" means changing those entries as well.
	Class.Implements("ReceiveBeginPlay", &ABP_MousePlayerController::OnBeginPlay)
		.Implements("ReceiveTick", &ABP_MousePlayerController::OnTick)
		.Function("TakeArrivedPlayerState", &ABP_MousePlayerController::TakeArrivedPlayerState)
		.Command("Ready", &ABP_MousePlayerController::Ready, "declares you ready for the end of the phase", {},
			FUNC_BlueprintCallable)
		.Command("status", &ABP_MousePlayerController::Status,
			"the round, the phase, your resources, and whom the phase waits for")
		.Command("units", &ABP_MousePlayerController::ListUnits,
			"your units: class, planet, docking slot and orders (* selected)")
		.Command("planets", &ABP_MousePlayerController::ListPlanets,
			"each planet: routes, free slots, and the foreign units you see")
		.Command("click", &ABP_MousePlayerController::Click,
			"click unit NAME | click planet ID: points the cursor at it and clicks", {"What", "Which"})
		.Command("move", &ABP_MousePlayerController::Move, "Move phase: the move key; then click the target planet")
		.Command("attack", &ABP_MousePlayerController::Attack,
			"Destruction phase: the attack key; then click the target unit")
		.Command("dock", &ABP_MousePlayerController::Dock, "Move phase: docks the selected structure in slot 1, 2 or 3",
			{"Slot"})
		.Command("undock", &ABP_MousePlayerController::Undock, "Move phase: undocks the selected structure")
		.Command("build", &ABP_MousePlayerController::Build,
			"Construct phase: the selected unit builds a unit of the class", {"Class"})
		.CommandDetails("build", &ABP_MousePlayerController::BuildDetails)
		.CommandCompletions("build", &ABP_MousePlayerController::CompleteBuild)
		.CommandCompletions("click", &ABP_MousePlayerController::CompleteClick)
		.CommandCompletions("dock", &ABP_MousePlayerController::CompleteDock)
		.Command("mothership", &ABP_MousePlayerController::Mothership,
			"Construct phase: orders the mothership at your home planet")
		.Command("skip", &ABP_MousePlayerController::Skip, "the host only: ends the phase at once")
		.Command("map", &ABP_MousePlayerController::Map, "writes what you see as an SVG picture to the file", {"File"})
		.Function("OrderConstruction", &ABP_MousePlayerController::OrderConstruction, FUNC_BlueprintCallable,
			{"Builder", "UnitClass"})
		.Function("OrderMothership", &ABP_MousePlayerController::OrderMothership, FUNC_BlueprintCallable, {"UnitClass"})
		.Implements("PlayNextPhaseSound", &ABP_MousePlayerController::OnPlayNextPhaseSound)
		.Implements("PlayNoActionsLeftSound", &ABP_MousePlayerController::OnPlayNoActionsLeftSound)
		.Implements("PlayNoResourcesSound", &ABP_MousePlayerController::OnPlayNoResourcesSound)
		.Implements("ShowMaintenance", &ABP_MousePlayerController::OnShowMaintenance);
}

ABP_MousePlayerController::ABP_MousePlayerController()
{
	// The HUD's news is checked every frame.
	PrimaryActorTick.bCanEverTick = true;
	// These fill the inherited class slots with the content's own unit classes. A new kind of unit
	// needs its slot set here too.
	BomberToSpawn = ABP_Bomber::StaticClass();
	HunterToSpawn = ABP_Hunter::StaticClass();
	ScoutToSpawn = ABP_Scout::StaticClass();
	DecieverToSpawn = ABP_Deceiver::StaticClass();
	ConstructorToSpawn = ABP_Constructor::StaticClass();
	WormholegeneratorToSpawn = ABP_Wormholegenerator::StaticClass();
	ShipyardToSpawn = ABP_Shipyard::StaticClass();
	RefineryToSpawn = ABP_Refinery::StaticClass();
	MaintenanceCenterToSpawn = ABP_MaintenanceCentre::StaticClass();
	LandingCraftToSpawn = ABP_LandingCraft::StaticClass();
}

void ABP_MousePlayerController::OnBeginPlay()
{
	// MyPlayerState is filled when this delegate fires, so code that runs earlier must cope with a
	// null one.
	RepPlayerState.AddDynamic(this, &ABP_MousePlayerController::TakeArrivedPlayerState);
}

void ABP_MousePlayerController::OnTick(float DeltaSeconds)
{
	// Every player's controller exists on the host; only the local one has a HUD.
	if (!IsLocalController())
	{
		return;
	}
	// Update returns the lines to report for this frame; an empty result logs nothing.
	for (const FString& Line : News.Update(*this))
	{
		GetLog().Log("{}", Line);
	}
}

void ABP_MousePlayerController::Ready()
{
	// Before the player state has arrived the call goes out with player id 0. The true marks the
	// player as ready.
	NextPhase(MyPlayerState ? MyPlayerState->GetPlayerId() : 0, true);
}

// The cast gives null when PlayerState is null or of another class, and MyPlayerState is then null
// as well, which Ready and OrderMothership both check for.
void ABP_MousePlayerController::TakeArrivedPlayerState()
{
	MyPlayerState = Cast<AOrvalis_PlayerState>(PlayerState);
}

// Records the order on the builder without spawning or charging anything here. A second order
// replaces the first, and a null builder or class leaves the earlier order as it was.
void ABP_MousePlayerController::OrderConstruction(AUnit* Builder, TSubclassOf<AUnit> UnitClass)
{
	if (!Builder || !UnitClass.Get())
	{
		return;
	}
	Builder->bConstructing = true;
	Builder->UnitToSpawn = UnitClass;
	// The price is looked up from the class instead of being passed in, so the class and its cost
	// are always set together.
	Builder->UnitToSpawnCC = ConstructionPriceOf(UnitClass.Get());
}

// The counterpart of OrderConstruction for a unit that has no builder: the order is kept on the
// player state, so it is dropped while that is missing. There is no flag to set, only the class
// and its price.
void ABP_MousePlayerController::OrderMothership(TSubclassOf<AUnit> UnitClass)
{
	if (!MyPlayerState || !UnitClass.Get())
	{
		return;
	}
	MyPlayerState->MothershipUnitToSpawn = UnitClass;
	MyPlayerState->MothershipConstructingCost = ConstructionPriceOf(UnitClass.Get());
}

void ABP_MousePlayerController::OnPlayNextPhaseSound(bool bSetReady)
{
	// The flag changes only the wording of the line: true gives "ready", false "not ready".
	GetLog().Log("{}: next-phase sound ({})", GetName(), bSetReady ? "ready" : "not ready");
}

void ABP_MousePlayerController::OnPlayNoActionsLeftSound()
{
	GetLog().Log("{}: no-actions-left sound", GetName());
}

void ABP_MousePlayerController::OnPlayNoResourcesSound()
{
	GetLog().Log("{}: no-resources sound", GetName());
}

void ABP_MousePlayerController::OnShowMaintenance()
{
	GetLog().Log("{}: maintenance shown", GetName());
}
