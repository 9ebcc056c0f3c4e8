/*
 * Gives the recording classes their reflected descriptions, tying each event name to the method
 * that notes it down, so that an event raised by name ends up in the object's record or counter.
 * It also registers the test map with its game mode, whose constructor picks the recording
 * controller; starting a host on that map is therefore enough to get one. The blocker actor is
 * built here too, with a mesh the cursor's ray can meet.
 */
#include "ControllerTestClasses.h"

#include "engine/framework/MapRegistry.h"
#include "engine/object/ClassBuilder.h"

// The header undefines its own macro of this name, which leaves it free for this one-argument
// version. The quoted names are the link to the events and are plain strings.
#define CONTROLLER_TEST_UNIT(TClass)                                          \
	IMPLEMENT_CLASS(TClass, "/Game/ControllerTest")                           \
	void TClass::DescribeClass(TClassBuilder<TClass>& Class)                  \
	{                                                                         \
		Class.Implements("HideUnitInfobox", &TClass::OnHideUnitInfobox)       \
			.Implements("ShowUnitInfobox", &TClass::OnShowUnitInfobox)        \
			.Implements("PlayActiveSound", &TClass::OnPlayActiveSound)        \
			.Implements("PlayTravelingSound", &TClass::OnPlayTravelingSound)  \
			.Implements("PlayDockingSound", &TClass::OnPlayDockingSound)      \
			.Implements("PlayUndockingSound", &TClass::OnPlayUndockingSound)  \
			.Implements("PlayDestroyedSound", &TClass::OnPlayDestroyedSound); \
	}

// Repeats the header's list of units: a type added there needs its line here, where its
// DescribeClass gets a body.
CONTROLLER_TEST_UNIT(AHunterUnderTest)
CONTROLLER_TEST_UNIT(ABomberUnderTest)
CONTROLLER_TEST_UNIT(AScoutUnderTest)
CONTROLLER_TEST_UNIT(ARefineryUnderTest)
CONTROLLER_TEST_UNIT(ALandingCraftUnderTest)
CONTROLLER_TEST_UNIT(AMaintenanceCentreUnderTest)
CONTROLLER_TEST_UNIT(AShipyardUnderTest)

#undef CONTROLLER_TEST_UNIT

IMPLEMENT_CLASS(APlanetUnderTest, "/Game/ControllerTest")
IMPLEMENT_CLASS(AControllerUnderTest, "/Game/ControllerTest")
IMPLEMENT_CLASS(AControllerTestGameMode, "/Game/ControllerTest")

void APlanetUnderTest::DescribeClass(TClassBuilder<APlanetUnderTest>& Class)
{
	Class.Implements("HidePlanetInfobox", &APlanetUnderTest::OnHidePlanetInfobox)
		.Implements("ShowPlanetInfobox", &APlanetUnderTest::OnShowPlanetInfobox);
}

void AControllerUnderTest::DescribeClass(TClassBuilder<AControllerUnderTest>& Class)
{
	// ProcessVisiblePlanetUnits is not bound here because it is counted through a virtual
	// override, not through an event.
	Class.Implements("PlayNoResourcesSound", &AControllerUnderTest::OnPlayNoResourcesSound)
		.Implements("ShowMaintenance", &AControllerUnderTest::OnShowMaintenance);
}

void AControllerTestGameMode::DescribeClass(TClassBuilder<AControllerTestGameMode>&) {}

AControllerTestGameMode::AControllerTestGameMode()
{
	// Runs after the base constructor and so replaces whatever controller class that one chose.
	PlayerControllerClass = AControllerUnderTest::StaticClass();
}

namespace
{
// The bool exists only for its initialiser, which registers the map during static initialisation,
// before a test asks for it by name.
const bool bControllerTestMapRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{ControllerTestMap, AControllerTestGameMode::StaticClass(), nullptr});
	return true;
}();
}

IMPLEMENT_CLASS(ABlockerUnderTest, "/Game/ControllerTest")

void ABlockerUnderTest::DescribeClass(TClassBuilder<ABlockerUnderTest>&) {}

ABlockerUnderTest::ABlockerUnderTest()
{
	Mesh = CreateDefaultSubobject<UStaticMeshComponent>(FName("Mesh"));
	SetRootComponent(Mesh);
	// Borrows the planet's shared mesh, so the blocker presents the same shape to the cursor as a
	// planet does.
	Mesh->SetStaticMesh(&ABP_Planet::PlanetMesh());
	Mesh->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	Mesh->SetCollisionProfileName(FName("BlockAll"));
}
