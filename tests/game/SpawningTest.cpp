// Units enter and leave the match through the host's SpawnUnit and DestroyUnit: where they are placed, whose they
// are, and which lists lose them.

#include "ControllerTestFixture.h"

#include "game/Planet.h"

namespace
{
// Two players and one planet: the guest builds and owns in most tests, while the host often acts
// on units that are not his.
class SpawningTest : public ControllerHostTest
{
protected:
	void SetUp() override
	{
		ControllerHostTest::SetUp();
		Guest = LogInPlayer();
		// Three different coordinates, so a mix-up of axes in the placement would show.
		Home = AddPlanet(FVector(100, 200, 300));
	}

	AControllerUnderTest* Guest = nullptr;
	APlanetUnderTest* Home = nullptr;
};

TEST_F(SpawningTest, AUnitIsSpawned500AlongXFromItsPlanetAndBelongsToTheBuilder)
{
	// The offset ignores the planet's scale: 100 plus 500 gives X 600, where an offset scaled by 4
	// would give 2100.
	Home->SetActorScale3D(FVector(4, 4, 4));
	AUnit* Unit = Guest->SpawnUnit(AHunterUnderTest::StaticClass(), Home->ID);
	ASSERT_NE(Unit, nullptr);
	EXPECT_TRUE(Unit->GetActorLocation().Equals(FVector(600, 200, 300), 1e-3f));
	EXPECT_TRUE(Unit->GetActorRotation().Equals(FRotator::ZeroRotator, 1e-4f));
	EXPECT_EQ(Unit->PlanetOrbiting, Home);
	EXPECT_EQ(Home->OrbitingUnits, (TArray<AActor*>{Unit}));
	// The engine's owner and both ids have to name the builder. The guest logged in after the
	// host, so his id is 1.
	EXPECT_EQ(Unit->GetOwner(), Guest);
	EXPECT_EQ(Unit->OwningPlayerID, 1);
	EXPECT_EQ(Unit->SpawnedPlayerID, 1);
	EXPECT_EQ(Unit->Type, UnitType::Type_Hunter);
	EXPECT_EQ(Guest->MyPlayerState->OwningUnits, (TArray<AUnit*>{Unit}));
	// The builder sees a new unit at once, without waiting for a visibility pass.
	EXPECT_EQ(Guest->MyPlayerState->VisibleUnits, (TArray<AUnit*>{Unit}));
	EXPECT_TRUE(Host->MyPlayerState->OwningUnits.IsEmpty());
}

TEST_F(SpawningTest, NothingIsSpawnedWithoutAUnitClassOrAPlanet)
{
	// Counting the actors also catches a unit that was spawned and then not returned.
	const int32 ActorsBefore = World->GetActors().Num();
	EXPECT_EQ(Host->SpawnUnit(nullptr, Home->ID), nullptr);
	// A valid class that is not a unit is refused like a missing one.
	EXPECT_EQ(Host->SpawnUnit(APlanet::StaticClass(), Home->ID), nullptr);
	EXPECT_EQ(Host->SpawnUnit(AHunterUnderTest::StaticClass(), -1), nullptr);
	EXPECT_EQ(Host->SpawnUnit(AHunterUnderTest::StaticClass(), 1), nullptr);
	// Number 1 was past the end of the list before; now it names an entry that is null, which is
	// refused too.
	GameMode->Planets.Add(nullptr);
	EXPECT_EQ(Host->SpawnUnit(AHunterUnderTest::StaticClass(), 1), nullptr);
	// Has to come last, since the host cannot find any planet afterwards and the earlier cases
	// would pass for the wrong reason.
	Host->GameMode = nullptr;
	EXPECT_EQ(Host->SpawnUnit(AHunterUnderTest::StaticClass(), Home->ID), nullptr);
	EXPECT_EQ(World->GetActors().Num(), ActorsBefore);
	EXPECT_TRUE(Host->MyPlayerState->OwningUnits.IsEmpty());
}

TEST_F(SpawningTest, DestroyingAUnitTakesItFromItsPlanetsListAndFromTheTwoPlayersLists)
{
	// A unit stands either in the planet's orbiting list or in its docked list, so both are
	// covered.
	for (const bool bDocked : {false, true})
	{
		SCOPED_TRACE(bDocked ? "docked" : "orbiting");
		ARefineryUnderTest* Unit = Give<ARefineryUnderTest>(Guest, Home);
		AHunterUnderTest* Other = Give<AHunterUnderTest>(Guest, Home);
		if (bDocked)
		{
			Unit->DockToPlanet(FName("Struct3"));
			ASSERT_TRUE(Unit->bDocked);
		}
		// References elsewhere: the destroying player sees it, a third one too and has discovered it.
		AControllerUnderTest* Third = LogInPlayer();
		Host->MyPlayerState->VisibleUnits.Add(Unit);
		Third->MyPlayerState->VisibleUnits.Add(Unit);
		Third->MyPlayerState->DiscoveredUnits.Add(Unit);
		// A list that holds the unit twice loses both references.
		Guest->MyPlayerState->OwningUnits.Add(Unit);

		// Called on the host for a unit of the guest: the two players whose lists are cleared are
		// the one who destroys and the one who owns.
		Host->DestroyUnit(Unit);

		EXPECT_TRUE(Unit->IsPendingKill());
		EXPECT_FALSE(Home->OrbitingUnits.Contains(Unit));
		EXPECT_FALSE(Home->DockedUnits.Contains(Unit));
		EXPECT_TRUE(Home->OrbitingUnits.Contains(Other));
		EXPECT_FALSE(Guest->MyPlayerState->OwningUnits.Contains(Unit));
		EXPECT_FALSE(Guest->MyPlayerState->VisibleUnits.Contains(Unit));
		EXPECT_FALSE(Host->MyPlayerState->VisibleUnits.Contains(Unit));
		// Comparing the old pointer still works here because the destroyed unit stays allocated
		// until the collection.
		EXPECT_TRUE(Third->MyPlayerState->VisibleUnits.Contains(Unit));
		EXPECT_TRUE(Third->MyPlayerState->DiscoveredUnits.Contains(Unit));

		// The machine's collection at the end of the frame empties the stale references.
		Session.Pump(1);
		// The entry is emptied but not removed, so readers of these lists have to expect null.
		EXPECT_TRUE(Third->MyPlayerState->VisibleUnits.Contains(nullptr));
		EXPECT_FALSE(Third->MyPlayerState->VisibleUnits.Contains(Unit));
	}
}

TEST_F(SpawningTest, DestroyingNothingDoesNothing)
{
	AUnit* Unit = Give<AHunterUnderTest>(Host, Home);
	// A null unit must be accepted quietly and leave the existing unit and its listing as they
	// were.
	Host->DestroyUnit(nullptr);
	EXPECT_FALSE(Unit->IsPendingKill());
	EXPECT_EQ(Host->MyPlayerState->OwningUnits.Num(), 1);
}
}
