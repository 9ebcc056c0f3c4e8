/*
 * Registers the wormhole generator and gives it its unit type.
 */
#include "game/Structure_Wormholegenerator.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(AStructure_Wormholegenerator, "/Script/UE4_Orvalis")

void AStructure_Wormholegenerator::DescribeClass(TClassBuilder<AStructure_Wormholegenerator>& Class)
{
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Function("Init", &AStructure_Wormholegenerator::Init, FUNC_None, {"PlanetToOrbit"});
}

void AStructure_Wormholegenerator::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	// Comes after the base initialisation, so the type set there, if any, is replaced.
	Type = UnitType::Type_Wormholegen;
}
