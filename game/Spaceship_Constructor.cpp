/*
 * Registers the constructor ship and gives it its unit type.
 */
#include "game/Spaceship_Constructor.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(ASpaceship_Constructor, "/Script/UE4_Orvalis")

void ASpaceship_Constructor::DescribeClass(TClassBuilder<ASpaceship_Constructor>& Class)
{
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Function("Init", &ASpaceship_Constructor::Init, FUNC_None, {"PlanetToOrbit"});
}

void ASpaceship_Constructor::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	// The base initialisation comes first, so this type is the one that remains.
	Type = UnitType::Type_Constructor;
}
