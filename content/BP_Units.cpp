/*
 * Defines the ten buildable units from one table of designs. A macro writes each class's
 * registration, its constant design and a constructor that copies the design into the new object,
 * so class defaults and spawned units start with the same values. All of them share a single mesh.
 */
#include "content/BP_Units.h"

#include "engine/object/ClassBuilder.h"

namespace
{
USkeletalMesh MakeUnitMesh()
{
	USkeletalMesh Mesh;
	Mesh.Name = "SK_Unit";
	Mesh.CollisionSphereRadius = 10.0f;
	return Mesh;
}

FText SensorText(SensorStyle Sensor)
{
	switch (Sensor)
	{
	case SensorStyle::Basic: return NSLOCTEXT("Sensors", "Basic", "Basic");
	case SensorStyle::Extended: return NSLOCTEXT("Sensors", "Extended", "Extended");
	// Standard leaves the switch for the return below, which also covers a value outside the enum.
	case SensorStyle::Standard: break;
	}
	return NSLOCTEXT("Sensors", "Standard", "Standard");
}

void ApplyDesign(AUnit& Unit, const FUnitDesign& Design)
{
	Unit.SkelMesh->SetSkeletalMesh(&UnitSkeletalMesh());
	// The name serves as both the localization key and the text, so renaming a unit also changes
	// its key.
	Unit.UnitName = NSLOCTEXT("UnitNames", Design.Name, Design.Name);
	Unit.Sensor = Design.Sensor;
	Unit.SensorType = SensorText(Design.Sensor);
	Unit.ConstructionCost = Design.ConstructionCost;
	Unit.MaintenanceCost = Design.MaintenanceCost;
}
}

const USkeletalMesh& UnitSkeletalMesh()
{
	static const USkeletalMesh Mesh = MakeUnitMesh();
	return Mesh;
}

// Each Design holds only literals and is therefore initialized before any code runs at load, so a
// constructor can read it however early it is called.
#define ORVALIS_CONTENT_UNIT(TClass, Name, Sensor, ConstructionCost, MaintenanceCost)               \
	IMPLEMENT_CLASS(TClass, "/Game/Blueprints/Units")                                               \
	const FUnitDesign TClass::Design{Name, SensorStyle::Sensor, ConstructionCost, MaintenanceCost}; \
	void TClass::DescribeClass(TClassBuilder<TClass>&) {}                                           \
	TClass::TClass()                                                                                \
	{                                                                                               \
		ApplyDesign(*this, Design);                                                                 \
	}

// The columns are name, sensor, construction cost and maintenance cost: a scout costs 2 to build
// and 1 to maintain.
ORVALIS_CONTENT_UNIT(ABP_Bomber, "Bomber", Standard, 3.0f, 1.0f)
ORVALIS_CONTENT_UNIT(ABP_Constructor, "Constructor", Basic, 4.0f, 1.0f)
ORVALIS_CONTENT_UNIT(ABP_Deceiver, "Deceiver", Basic, 4.0f, 1.0f)
ORVALIS_CONTENT_UNIT(ABP_Hunter, "Hunter", Standard, 3.0f, 1.0f)
ORVALIS_CONTENT_UNIT(ABP_Scout, "Scout", Extended, 2.0f, 1.0f)
ORVALIS_CONTENT_UNIT(ABP_LandingCraft, "Landing Craft", Basic, 5.0f, 2.0f)
ORVALIS_CONTENT_UNIT(ABP_MaintenanceCentre, "Maintenance Centre", Basic, 6.0f, 2.0f)
ORVALIS_CONTENT_UNIT(ABP_Refinery, "Refinery", Basic, 6.0f, 2.0f)
ORVALIS_CONTENT_UNIT(ABP_Shipyard, "Shipyard", Basic, 8.0f, 2.0f)
ORVALIS_CONTENT_UNIT(ABP_Wormholegenerator, "Wormhole Generator", Basic, 10.0f, 3.0f)

#undef ORVALIS_CONTENT_UNIT
