// What the host's player sees after a visibility pass: the planets' State by sensor, the foreign units kept in or
// pruned from VisibleUnits, and which unit meshes are shown.

#include "ControllerTestFixture.h"

#include "game/Planet.h"

#include <vector>

namespace
{
// The links form the chain B - A - C - D. Seen from A, both B and C are one link away and D is
// two, which the expected sensor reaches below depend on. Host comes from the base fixture, while
// Guest is a second player who owns the foreign units.
class VisibilityTest : public ControllerHostTest
{
protected:
	void SetUp() override
	{
		ControllerHostTest::SetUp();
		Guest = LogInPlayer();
		A = AddPlanet(FVector(0, 0, 0));
		B = AddPlanet(FVector(5000, 0, 0));
		C = AddPlanet(FVector(10000, 0, 0));
		D = AddPlanet(FVector(15000, 0, 0));
		Link(A, B);
		Link(A, C);
		Link(C, D);
	}

	template <class T>
	T* GiveWithSensor(AControllerUnderTest* Player, APlanet* Planet, SensorStyle Sensor)
	{
		// The sensor is replaced after the unit has been given, so a test has to run a visibility
		// pass afterwards to see its effect.
		T* Unit = Give<T>(Player, Planet);
		Unit->Sensor = Sensor;
		return Unit;
	}

	static void MoveTo(AUnit* Unit, APlanet* Planet)
	{
		// The removal has to come before PlanetOrbiting is overwritten, because that pointer is
		// the way to the old planet's list. Both lists and the pointer change together; visibility
		// stays as it was until the next pass.
		Unit->PlanetOrbiting->OrbitingUnits.Remove(Unit);
		Planet->OrbitingUnits.Add(Unit);
		Unit->PlanetOrbiting = Planet;
	}

	static bool IsShown(const AUnit* Unit) { return Unit->SkelMesh->GetVisibleFlag(); }

	TArray<AUnit*>& Visible() { return Host->MyPlayerState->VisibleUnits; }
	TArray<AUnit*>& Discovered() { return Host->MyPlayerState->DiscoveredUnits; }

	AControllerUnderTest* Guest = nullptr;
	APlanetUnderTest* A = nullptr;
	APlanetUnderTest* B = nullptr;
	APlanetUnderTest* C = nullptr;
	APlanetUnderTest* D = nullptr;
};

// B is a neighbour of the extended unit at A and also holds the standard unit. It has to end up
// Visible in both orders, so a weaker view from one unit must not overwrite a stronger one from
// another. C is Observable through the extended sensor alone, and D lies two links out.
TEST_F(VisibilityTest, SensorsGiveTheSameViewWhateverTheOrderOfTheUnits)
{
	AHunterUnderTest* Extended = GiveWithSensor<AHunterUnderTest>(Host, A, SensorStyle::Extended);
	AHunterUnderTest* Standard = GiveWithSensor<AHunterUnderTest>(Host, B, SensorStyle::Standard);
	for (const bool bReversed : {false, true})
	{
		SCOPED_TRACE(bReversed ? "standard unit first" : "extended unit first");
		// Assigning the list directly fixes the order in which the units are stored. Planet states
		// are not reset between the rounds, so the second pass starts from the results of the
		// first.
		Host->MyPlayerState->OwningUnits =
			bReversed ? TArray<AUnit*>{Standard, Extended} : TArray<AUnit*>{Extended, Standard};
		Host->ProcessVisiblePlanetUnits();
		EXPECT_EQ(A->State, VisibilityState::Visible);
		EXPECT_EQ(B->State, VisibilityState::Visible);
		EXPECT_EQ(C->State, VisibilityState::Observable);
		EXPECT_EQ(D->State, VisibilityState::Hidden);
	}
}

TEST_F(VisibilityTest, BasicSensorsOnlyObserveTheirPlanet)
{
	GiveWithSensor<ARefineryUnderTest>(Host, A, SensorStyle::Basic);
	AHunterUnderTest* ForeignHere = Give<AHunterUnderTest>(Guest, A);
	AHunterUnderTest* DiscoveredElsewhere = Give<AHunterUnderTest>(Guest, D);
	// D stays Hidden although a discovered unit is there: with nothing better than a basic sensor,
	// the pass does not reveal the planets of discovered units.
	Discovered().Add(DiscoveredElsewhere);

	Host->ProcessVisiblePlanetUnits();

	EXPECT_EQ(A->State, VisibilityState::Observable);
	EXPECT_EQ(B->State, VisibilityState::Hidden);
	EXPECT_EQ(D->State, VisibilityState::Hidden);
	EXPECT_FALSE(Visible().Contains(ForeignHere));
	EXPECT_FALSE(IsShown(ForeignHere));
}

TEST_F(VisibilityTest, AStandardSensorSeesTheUnitsAtItsPlanetAndThePlanetsOfDiscoveredUnits)
{
	AHunterUnderTest* Own = GiveWithSensor<AHunterUnderTest>(Host, A, SensorStyle::Standard);
	AHunterUnderTest* Orbiting = Give<AHunterUnderTest>(Guest, A);
	ARefineryUnderTest* Docked = Give<ARefineryUnderTest>(Guest, A);
	// Docking must not take a foreign unit out of the view of a sensor at the same planet.
	Docked->DockToPlanet(FName("Struct1"));
	AHunterUnderTest* Elsewhere = Give<AHunterUnderTest>(Guest, B);
	AHunterUnderTest* DiscoveredFar = Give<AHunterUnderTest>(Guest, D);
	Discovered().Add(DiscoveredFar);

	Host->ProcessVisiblePlanetUnits();

	// The comparison covers order as well as content. The player's own unit is listed too, while
	// DiscoveredFar is absent even though its planet D becomes Visible.
	EXPECT_EQ(Visible(), (TArray<AUnit*>{Own, Orbiting, Docked}));
	EXPECT_EQ(D->State, VisibilityState::Visible);
	EXPECT_EQ(B->State, VisibilityState::Hidden);
	EXPECT_TRUE(IsShown(Orbiting));
	EXPECT_TRUE(IsShown(Docked));
	EXPECT_FALSE(IsShown(Elsewhere));
}

TEST_F(VisibilityTest, AForeignUnitOutOfReachIsPrunedAndHiddenButADiscoveredOneStays)
{
	GiveWithSensor<AHunterUnderTest>(Host, A, SensorStyle::Standard);
	AHunterUnderTest* Leaving = Give<AHunterUnderTest>(Guest, A);
	AHunterUnderTest* LeavingDiscovered = Give<AHunterUnderTest>(Guest, A);
	Discovered().Add(LeavingDiscovered);
	Host->ProcessVisiblePlanetUnits();
	// These two checks prove that the unit was seen and shown before it left. Without them the
	// later negative checks could pass for a unit that had not been visible at all.
	ASSERT_TRUE(Visible().Contains(Leaving));
	ASSERT_TRUE(IsShown(Leaving));

	MoveTo(Leaving, D);
	MoveTo(LeavingDiscovered, D);
	Host->ProcessVisiblePlanetUnits();

	EXPECT_FALSE(Visible().Contains(Leaving));
	EXPECT_FALSE(IsShown(Leaving));
	EXPECT_TRUE(Discovered().Contains(LeavingDiscovered));
	EXPECT_TRUE(IsShown(LeavingDiscovered));
	// No own unit is near D; it is Visible because the discovered unit has moved there.
	EXPECT_EQ(D->State, VisibilityState::Visible);
}

TEST_F(VisibilityTest, OnePassPrunesNeighbouringForeignUnitsAndKeepsOwnAndDestroyedEntries)
{
	AHunterUnderTest* Own = GiveWithSensor<AHunterUnderTest>(Host, A, SensorStyle::Basic);
	AHunterUnderTest* First = Give<AHunterUnderTest>(Guest, D);
	AHunterUnderTest* Second = Give<AHunterUnderTest>(Guest, D);
	AHunterUnderTest* Destroyed = Give<AHunterUnderTest>(Guest, D);
	Destroyed->Destroy();
	// First and Second sit next to each other because a removal shifts the following entry down
	// one place, and a forward walk by index could then skip Second. The null and destroyed
	// entries must survive the pass and keep their positions.
	Visible() = {Own, First, Second, nullptr, Destroyed};

	Host->ProcessVisiblePlanetUnits();

	EXPECT_EQ(Visible(), (TArray<AUnit*>{Own, nullptr, Destroyed}));
}

TEST_F(VisibilityTest, APlayerWithoutUnitsSeesNothingAndPrunesNothing)
{
	AHunterUnderTest* Foreign = Give<AHunterUnderTest>(Guest, A);
	AHunterUnderTest* Remembered = Give<AHunterUnderTest>(Guest, B);
	AHunterUnderTest* Unseen = Give<AHunterUnderTest>(Guest, C);
	// Two planets start as Visible so that the Hidden results below show the pass resetting old
	// states, not just leaving defaults alone.
	A->State = B->State = VisibilityState::Visible;
	Visible() = {Remembered};

	Host->ProcessVisiblePlanetUnits();

	EXPECT_EQ(Visible(), (TArray<AUnit*>{Remembered}));
	for (const APlanet* Planet : {A, B, C, D})
	{
		EXPECT_EQ(Planet->State, VisibilityState::Hidden);
	}
	EXPECT_FALSE(IsShown(Foreign));
	EXPECT_FALSE(IsShown(Unseen));
	// The remembered unit keeps its entry in VisibleUnits and stays shown, although its planet B
	// is now Hidden.
	EXPECT_TRUE(IsShown(Remembered));
}
}
