/*
 * Registers the deceiver ship and gives it its unit type.
 */
#include "game/Spaceship_Deceiver.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(ASpaceship_Deceiver, "/Script/UE4_Orvalis")

void ASpaceship_Deceiver::DescribeClass(TClassBuilder<ASpaceship_Deceiver>& Class)
{
	Class.Flags(CLASS_Config).Config("Game").Function("Init", &ASpaceship_Deceiver::Init, FUNC_None, {"PlanetToOrbit"});
}

void ASpaceship_Deceiver::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	// Follows the base call so that the type set here is final.
	Type = UnitType::Type_Deceiver;
}
