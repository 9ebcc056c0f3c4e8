/*
 * Registers the bomber and marks its units as bombers.
 */
#include "game/Spaceship_Bomber.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(ASpaceship_Bomber, "/Script/UE4_Orvalis")

void ASpaceship_Bomber::DescribeClass(TClassBuilder<ASpaceship_Bomber>& Class)
{
	Class.Flags(CLASS_Config).Config("Game").Function("Init", &ASpaceship_Bomber::Init, FUNC_None, {"PlanetToOrbit"});
}

void ASpaceship_Bomber::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	// Set after the base call, so nothing done there can overwrite it.
	Type = UnitType::Type_Bomber;
}
