/*
 * Registers the shipyard and gives it its unit type.
 */
#include "game/Structure_Shipyard.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(AStructure_Shipyard, "/Script/UE4_Orvalis")

void AStructure_Shipyard::DescribeClass(TClassBuilder<AStructure_Shipyard>& Class)
{
	Class.Flags(CLASS_Config).Config("Game").Function("Init", &AStructure_Shipyard::Init, FUNC_None, {"PlanetToOrbit"});
}

void AStructure_Shipyard::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	// Set after the base call, so this type is the one that remains.
	Type = UnitType::Type_Shipyard;
}
