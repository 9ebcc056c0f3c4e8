/*
 * Describes the link actor to the engine, replicates the ids of its two ends and raises its three
 * content events by name. The server's level generation spawns the actor, calls SetupDimensions
 * and only then writes the ids, which reach the clients by replication.
 */
#include "game/Hyperroute.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(AHyperroute, "/Script/UE4_Orvalis")

namespace
{
// Must match the names given to Event in DescribeClass, because the events are looked up by name.
const FName NAME_HighlightHyperrouteMovement("HighlightHyperrouteMovement");
const FName NAME_ResetHyperroute("ResetHyperroute");
const FName NAME_SetupDimensions("SetupDimensions");
}

void AHyperroute::DescribeClass(TClassBuilder<AHyperroute>& Class)
{
	Class.Flags(CLASS_Config)
		.Config("Engine")
		.Property("PlanetOneID", &AHyperroute::PlanetOneID, CPF_Net | CPF_BlueprintReadOnly)
		.Property("PlanetTwoID", &AHyperroute::PlanetTwoID, CPF_Net | CPF_BlueprintReadOnly)
		.Event("HighlightHyperrouteMovement", FUNC_BlueprintCallable)
		.Event("ResetHyperroute", FUNC_BlueprintCallable)
		.Event<APlanet*>("SetupDimensions", FUNC_None, {"EndPlanet"});
}

AHyperroute::AHyperroute()
{
	SetReplicates(true);
}

void AHyperroute::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	// Called first so that the base class's replicated properties stay in the list.
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AHyperroute, PlanetOneID);
	DOREPLIFETIME(AHyperroute, PlanetTwoID);
}

void AHyperroute::HighlightHyperrouteMovement()
{
	ProcessEventByName(NAME_HighlightHyperrouteMovement);
}

void AHyperroute::ResetHyperroute()
{
	ProcessEventByName(NAME_ResetHyperroute);
}

void AHyperroute::SetupDimensions(APlanet* EndPlanet)
{
	ProcessEventByName(NAME_SetupDimensions, EndPlanet);
}
