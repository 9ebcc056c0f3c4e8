/*
 * Registers the maintenance centre and sets its type and display name.
 */
#include "game/Structure_MaintenanceCentre.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(AStructure_MaintenanceCentre, "/Script/UE4_Orvalis")

void AStructure_MaintenanceCentre::DescribeClass(TClassBuilder<AStructure_MaintenanceCentre>& Class)
{
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Function("Init", &AStructure_MaintenanceCentre::Init, FUNC_None, {"PlanetToOrbit"});
}

void AStructure_MaintenanceCentre::Init(APlanet* PlanetToOrbit)
{
	Super::Init(PlanetToOrbit);
	Type = UnitType::Type_Maintenance;
	// Translations are found by namespace and key, here both UnitNames, so no other text should
	// use the same pair.
	UnitName = NSLOCTEXT("UnitNames", "UnitNames", "Maintenance Craft");
}
