#include "content/BP_MousePlayerController.h"

#include "content/BP_Units.h"
#include "engine/object/ClassBuilder.h"
#include "game/ClientRequestRules.h"
#include "game/Orvalis_PlayerState.h"

IMPLEMENT_CLASS(ABP_MousePlayerController, "/Game/Blueprints")

void ABP_MousePlayerController::DescribeClass(TClassBuilder<ABP_MousePlayerController>& Class)
{
	Class.Implements("ReceiveBeginPlay", &ABP_MousePlayerController::OnBeginPlay)
		.Function("TakeArrivedPlayerState", &ABP_MousePlayerController::TakeArrivedPlayerState)
		.Function("Ready", &ABP_MousePlayerController::Ready, FUNC_BlueprintCallable | FUNC_Exec)
		.Function("OrderConstruction", &ABP_MousePlayerController::OrderConstruction, FUNC_BlueprintCallable, {"Builder", "UnitClass"})
		.Function("OrderMothership", &ABP_MousePlayerController::OrderMothership, FUNC_BlueprintCallable, {"UnitClass"})
		.Implements("PlayNextPhaseSound", &ABP_MousePlayerController::OnPlayNextPhaseSound)
		.Implements("PlayNoActionsLeftSound", &ABP_MousePlayerController::OnPlayNoActionsLeftSound)
		.Implements("PlayNoResourcesSound", &ABP_MousePlayerController::OnPlayNoResourcesSound)
		.Implements("ShowMaintenance", &ABP_MousePlayerController::OnShowMaintenance);
}

ABP_MousePlayerController::ABP_MousePlayerController()
{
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
	RepPlayerState.AddDynamic(this, &ABP_MousePlayerController::TakeArrivedPlayerState);
}

void ABP_MousePlayerController::Ready()
{
	NextPhase(MyPlayerState ? MyPlayerState->GetPlayerId() : 0, true);
}

void ABP_MousePlayerController::TakeArrivedPlayerState()
{
	MyPlayerState = Cast<AOrvalis_PlayerState>(PlayerState);
}

void ABP_MousePlayerController::OrderConstruction(AUnit* Builder, TSubclassOf<AUnit> UnitClass)
{
	if (!Builder || !UnitClass.Get())
	{
		return;
	}
	Builder->bConstructing = true;
	Builder->UnitToSpawn = UnitClass;
	Builder->UnitToSpawnCC = ConstructionPriceOf(UnitClass.Get());
}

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
