/*
 * Registers the hunter and marks its units as hunters.
 */
#include "game/Spaceship_Hunter.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(ASpaceship_Hunter, "/Script/UE4_Orvalis")

void ASpaceship_Hunter::DescribeClass(TClassBuilder<ASpaceship_Hunter>& Class)
{
	Class.Flags(CLASS_Config).Config("Game").Function("Init", &ASpaceship_Hunter::Init, FUNC_None, {"PlanetToOrbit"});
}

void ASpaceship_Hunter::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	// Assigned last, so the base initialisation cannot replace the type.
	Type = UnitType::Type_Hunter;
}
