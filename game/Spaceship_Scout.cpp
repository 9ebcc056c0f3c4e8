/*
 * Registers the scout, sets its type and replicates whether it has made its discovery.
 */
#include "game/Spaceship_Scout.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(ASpaceship_Scout, "/Script/UE4_Orvalis")

void ASpaceship_Scout::DescribeClass(TClassBuilder<ASpaceship_Scout>& Class)
{
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Property("bDidDiscover", &ASpaceship_Scout::bDidDiscover, CPF_Net)
		.Function("Init", &ASpaceship_Scout::Init, FUNC_None, {"PlanetToOrbit"});
}

void ASpaceship_Scout::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	// Pairs with the CPF_Net flag in DescribeClass.
	DOREPLIFETIME(ASpaceship_Scout, bDidDiscover);
}

void ASpaceship_Scout::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	// Init sets only the type here; bDidDiscover keeps its value if Init runs again.
	Type = UnitType::Type_Scout;
}
