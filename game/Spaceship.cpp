/*
 * Registers the ship base class and hands initialisation on to the unit unchanged.
 */
#include "game/Spaceship.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ASpaceship, "/Script/UE4_Orvalis")

void ASpaceship::DescribeClass(TClassBuilder<ASpaceship>& Class)
{
	Class.Flags(CLASS_Config).Config("Game");
}

void ASpaceship::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
}
