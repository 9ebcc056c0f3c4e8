/*
 * Registers the refinery and gives it its unit type.
 */
#include "game/Structure_Refinery.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(AStructure_Refinery, "/Script/UE4_Orvalis")

void AStructure_Refinery::DescribeClass(TClassBuilder<AStructure_Refinery>& Class)
{
	// The yield is reflected but not replicated: each machine starts from the class's value, 10 by
	// default.
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Property("ResourceGenerationPerRound", &AStructure_Refinery::ResourceGenerationPerRound)
		.Function("Init", &AStructure_Refinery::Init, FUNC_None, {"PlanetToOrbit"});
}

void AStructure_Refinery::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	Type = UnitType::Type_Refinery;
}
