/*
 * Registers the landing craft and gives it its unit type.
 */
#include "game/Structure_LandingCraft.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(AStructure_LandingCraft, "/Script/UE4_Orvalis")

void AStructure_LandingCraft::DescribeClass(TClassBuilder<AStructure_LandingCraft>& Class)
{
	// SabotagedUnit has no CPF_Net flag, so a value set on one machine does not reach the others.
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Property("SabotagedUnit", &AStructure_LandingCraft::SabotagedUnit)
		.Function("Init", &AStructure_LandingCraft::Init, FUNC_None, {"PlanetToOrbit"});
}

void AStructure_LandingCraft::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	Type = UnitType::Type_LandingCraft;
}
