/*
 * Registers the structure base class and hands initialisation on to the unit unchanged.
 */
#include "game/Structure.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(AStructure, "/Script/UE4_Orvalis")

void AStructure::DescribeClass(TClassBuilder<AStructure>& Class)
{
	Class.Flags(CLASS_Config).Config("Game");
}

void AStructure::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
}
