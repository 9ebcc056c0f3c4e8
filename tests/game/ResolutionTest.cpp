// The phase resolution on the host for his own player: what each beginning phase carries out, attacks and the
// destruction of marked units, moves held back by an attack, the attack events, and the one-shot timers.

#include "ControllerTestFixture.h"

#include "game/Planet.h"

#include <vector>

namespace
{
const FName Struct1("Struct1");
const FName Struct2("Struct2");

// Adds a second player to the host fixture, so that there are foreign units to attack and to
// watch.
class ResolutionTest : public ControllerHostTest
{
protected:
	void SetUp() override
	{
		// The base fixture has to be set up first, since the login needs the running host.
		ControllerHostTest::SetUp();
		Guest = LogInPlayer();
	}

	// One order of every kind, at a pair of planets of its own.
	struct FOrders
	{
		AShipyardUnderTest* Builder = nullptr;
		AHunterUnderTest* Attacker = nullptr;
		AHunterUnderTest* Target = nullptr;
		AHunterUnderTest* Mover = nullptr;
		ARefineryUnderTest* Docker = nullptr;
		AMaintenanceCentreUnderTest* Centre = nullptr;
		AHunterUnderTest* Veteran = nullptr;
		APlanet* Destination = nullptr;
	};

	// Each call builds a new pair of linked planets. With OffsetX 20000 they lie at X 20000 and
	// 25000, and the next call at 40000 and 45000, so no case meets the planets of another. The
	// units do pile up in the same two players' lists, which is why the caller has to clear what
	// is left pending.
	FOrders PlaceOrders(float OffsetX)
	{
		FOrders Orders;
		APlanetUnderTest* Here = AddPlanet(FVector(OffsetX, 0, 0));
		Orders.Destination = AddPlanet(FVector(OffsetX + 5000, 0, 0));
		Link(Here, Orders.Destination);
		Orders.Builder = Give<AShipyardUnderTest>(Host, Here);
		Orders.Builder->bConstructing = true;
		Orders.Builder->UnitToSpawn = AHunterUnderTest::StaticClass();
		Orders.Builder->UnitToSpawnCC = 1.0f;
		Orders.Attacker = Give<AHunterUnderTest>(Host, Here);
		Orders.Target = Give<AHunterUnderTest>(Guest, Here);
		Orders.Attacker->UnitToDestroy = Orders.Target;
		Orders.Mover = Give<AHunterUnderTest>(Host, Here);
		Orders.Mover->bMoving = true;
		Orders.Mover->TargetPlanet = Orders.Destination;
		Orders.Docker = Give<ARefineryUnderTest>(Host, Here);
		Orders.Docker->SocketToDockTo = Struct1;
		Orders.Centre = Give<AMaintenanceCentreUnderTest>(Host, Here);
		// Docked at once instead of by an order, because maintenance is due in a phase in which
		// docking orders are not carried out. It takes the second slot and leaves the first to the
		// docker.
		Orders.Centre->DockToPlanet(Struct2);
		Orders.Veteran = Give<AHunterUnderTest>(Host, Here);
		// Set beforehand so that the reset at the start of a round has something to clear.
		Orders.Veteran->bHasAlreadyDestroyed = true;
		return Orders;
	}

	AControllerUnderTest* Guest = nullptr;
};

// A phase and round with the groups of orders expected to be carried out in it; a false flag means
// the orders of that group must stay untouched.
struct FPhaseCase
{
	int32 Phase;
	int32 Round;
	bool bConstructs;
	bool bAttacks;
	bool bMovesAndDocks;
	bool bResetsAndMaintains;
};

TEST_F(ResolutionTest, EachBeginningPhaseCarriesOutItsOrders)
{
	// Phase 1 appears twice because the round matters: in round 1 there is nothing to reset or
	// maintain yet, from round 2 on there is.
	const std::vector<FPhaseCase> Cases = {
		{1, 1, false, false, false, false},
		{1, 2, false, false, false, true},
		{2, 1, false, true, false, false},
		{3, 1, false, true, false, false},
		{4, 1, false, false, true, false},
		{5, 1, true, false, false, false},
	};
	float OffsetX = 0.0f;
	for (const FPhaseCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "phase " << Case.Phase << " of round " << Case.Round);
		// The offset grows inside the call, so the first case already stands at 20000.
		const FOrders Orders = PlaceOrders(OffsetX += 20000.0f);
		ASSERT_TRUE(Orders.Centre->bDocked);
		SetPhase(Case.Phase, Case.Round);
		// The host keeps the units of earlier cases, so only the difference across the resolution
		// says whether one was built.
		const int32 UnitsBefore = Host->MyPlayerState->OwningUnits.Num();

		Host->Server_VisibilityChange();

		EXPECT_EQ(!Orders.Builder->bConstructing, Case.bConstructs);
		EXPECT_EQ(Host->MyPlayerState->OwningUnits.Num() - UnitsBefore, Case.bConstructs ? 1 : 0);
		EXPECT_EQ(Orders.Target->IsPendingKill(), Case.bAttacks);
		EXPECT_EQ(Orders.Attacker->bHasAlreadyDestroyed, Case.bAttacks);
		EXPECT_EQ(Orders.Mover->bTravelStarted, Case.bMovesAndDocks);
		EXPECT_EQ(Orders.Docker->bDocked, Case.bMovesAndDocks);
		// Maintenance is read from the mover, a different unit at the planet where the centre is
		// docked.
		EXPECT_EQ(Orders.Mover->bUnitMaintained, Case.bResetsAndMaintains);
		EXPECT_EQ(!Orders.Veteran->bHasAlreadyDestroyed, Case.bResetsAndMaintains);
		// Expected in every row, whatever the phase carries out.
		EXPECT_EQ(Orders.Mover->Recorded.Count("HideUnitInfobox"), 1);
		EXPECT_EQ(Host->Maintenances, Case.bResetsAndMaintains ? 1 : 0);
		// The counter belongs to the host, who outlives the case, so it is cleared for the next
		// one.
		Host->Maintenances = 0;
		// Moves and docks are not orders of the phase; the orders stay for a later one.
		if (!Case.bMovesAndDocks)
		{
			EXPECT_TRUE(Orders.Mover->bMoving);
			EXPECT_EQ(Orders.Docker->SocketToDockTo, Struct1);
		}
		// Orders left pending would be carried out in the later cases.
		Orders.Builder->bConstructing = false;
		Orders.Attacker->UnitToDestroy = nullptr;
		Orders.Mover->bMoving = false;
		Orders.Docker->SocketToDockTo = NAME_None;
	}
}

TEST_F(ResolutionTest, EveryResolutionStartsAVisibilityPassOfItsOwnOneSecondLater)
{
	// The first resolution at 0 is due at 1.0 and the second, at 0.5, at 1.5. The checks at 0.5,
	// 1.1, 1.6 and 3.6 expect 0, 1, 2 and 2 passes, so a new resolution neither restarts nor
	// replaces the timer of an earlier one, and no timer repeats.
	SetPhase(2);
	Host->Server_VisibilityChange();
	RunFor(0.5f);
	SetPhase(3);
	Host->Server_VisibilityChange();
	EXPECT_EQ(Host->VisibilityPasses, 0);
	RunFor(0.6f);
	EXPECT_EQ(Host->VisibilityPasses, 1);
	RunFor(0.5f);
	EXPECT_EQ(Host->VisibilityPasses, 2);
	RunFor(2.0f);
	EXPECT_EQ(Host->VisibilityPasses, 2);
}

TEST_F(ResolutionTest, ATargetAlreadyMarkedIsNotAttackedAgainAndTheSecondAttackerKeepsItsOrder)
{
	APlanet* Here = AddPlanet(FVector(0, 0, 0));
	AHunterUnderTest* First = Give<AHunterUnderTest>(Host, Here);
	AHunterUnderTest* Second = Give<AHunterUnderTest>(Host, Here);
	AHunterUnderTest* Target = Give<AHunterUnderTest>(Guest, Here);
	// Both orders name the same unit, so whichever attacker is handled first decides what the
	// other finds.
	First->UnitToDestroy = Target;
	Second->UnitToDestroy = Target;
	SetPhase(3);

	Host->ProcessUnitDestruction();

	// The walk runs from the last own unit to the first.
	EXPECT_TRUE(Target->IsPendingKill());
	EXPECT_EQ(Second->UnitToDestroy, nullptr);
	EXPECT_TRUE(Second->bHasAlreadyDestroyed);
	EXPECT_EQ(First->UnitToDestroy, Target);
	EXPECT_FALSE(First->bHasAlreadyDestroyed);
	// The host carries out the destruction, yet the guest's list and the planet's list lose the
	// unit as well.
	EXPECT_FALSE(Here->OrbitingUnits.Contains(Target));
	EXPECT_FALSE(Guest->MyPlayerState->OwningUnits.Contains(Target));
}

TEST_F(ResolutionTest, TheDestructionPhaseDestroysThePlayersOwnMarkedUnits)
{
	APlanet* Here = AddPlanet(FVector(0, 0, 0));
	AHunterUnderTest* Marked = Give<AHunterUnderTest>(Host, Here);
	AHunterUnderTest* Unmarked = Give<AHunterUnderTest>(Host, Here);
	Marked->bMarkedForDestruction = true;
	// Phase 3 comes first on purpose: it has to leave the marked unit alone, which could no longer
	// be checked once phase 2 had destroyed it.
	for (const int32 Phase : {3, 2})
	{
		SetPhase(Phase);
		Host->ProcessUnitDestruction();
		EXPECT_EQ(Marked->IsPendingKill(), Phase == 2);
	}
	EXPECT_FALSE(Unmarked->IsPendingKill());
	EXPECT_EQ(Host->MyPlayerState->OwningUnits, (TArray<AUnit*>{Unmarked}));
}

TEST_F(ResolutionTest, AUnitThatAttackedThisRoundDoesNotMoveUntilTheNextRound)
{
	APlanet* Here = AddPlanet(FVector(0, 0, 0));
	APlanet* There = AddPlanet(FVector(5000, 0, 0));
	Link(Here, There);
	AHunterUnderTest* Hunter = Give<AHunterUnderTest>(Host, Here);
	// The hunter holds an attack and a move order at once; the attack in phase 3 has to hold back
	// the move in phase 4.
	Hunter->UnitToDestroy = Give<AHunterUnderTest>(Guest, Here);
	Hunter->bMoving = true;
	Hunter->TargetPlanet = There;

	for (const int32 Phase : {3, 4})
	{
		SetPhase(Phase);
		Host->Server_VisibilityChange();
	}
	EXPECT_FALSE(Hunter->bTravelStarted);
	EXPECT_EQ(Hunter->PlanetOrbiting, Here);
	// The move order is kept, not dropped, which is what lets it run in the next round.
	EXPECT_TRUE(Hunter->bMoving);
	EXPECT_EQ(Hunter->Recorded.Count("PlayTravelingSound(false)"), 0);

	// The reset that frees the hunter belongs to phase 1 from round 2 on, so the round has to be
	// given. Without this step the hunter would still count as having attacked in phase 4.
	SetPhase(1, 2);
	Host->Server_VisibilityChange();
	SetPhase(4, 2);
	Host->Server_VisibilityChange();
	EXPECT_TRUE(Hunter->bTravelStarted);
	EXPECT_EQ(Hunter->PlanetOrbiting, There);
	EXPECT_EQ(Hunter->Recorded.Count("PlayTravelingSound(false)"), 1);
}

TEST_F(ResolutionTest, AnAttackRaisesTheEventsOfEveryUnitSeenThatAttackedOrWasAttacked)
{
	APlanet* Here = AddPlanet(FVector(0, 0, 0));
	AHunterUnderTest* Attacker = Give<AHunterUnderTest>(Host, Here);
	AHunterUnderTest* Target = Give<AHunterUnderTest>(Guest, Here);
	// An earlier fight the player still sees, and one he does not.
	AHunterUnderTest* SeenVeteran = Give<AHunterUnderTest>(Guest, Here);
	AHunterUnderTest* UnseenVeteran = Give<AHunterUnderTest>(Guest, Here);
	// Both veterans carry the same flags, so only the player's lists can make the difference
	// between them.
	SeenVeteran->bAttacking = SeenVeteran->bAttacked = true;
	UnseenVeteran->bAttacking = UnseenVeteran->bAttacked = true;
	Host->MyPlayerState->VisibleUnits.Add(Target);
	// Listed as discovered and as visible, so a walk over the lists that did not skip repeats
	// would raise its events twice.
	Host->MyPlayerState->DiscoveredUnits.Add(SeenVeteran);
	Host->MyPlayerState->VisibleUnits.Add(SeenVeteran);
	Attacker->UnitToDestroy = Target;
	// The attack flags are set by hand because the destruction step is called directly, without
	// the rest of the phase.
	Attacker->bAttacking = true;
	Target->bAttacked = true;
	SetPhase(3);

	Host->ProcessUnitDestruction();

	EXPECT_EQ(Attacker->Recorded.Count("PlayActiveSound(false)"), 1);
	// The target is marked by then: it attacks no more, but was attacked.
	EXPECT_EQ(Target->Recorded.Count("PlayActiveSound(false)"), 0);
	EXPECT_EQ(Target->Recorded.Count("PlayDestroyedSound"), 1);
	// Each unit once, though it is in two of the lists.
	EXPECT_EQ(SeenVeteran->Recorded.Count("PlayActiveSound(false)"), 1);
	EXPECT_EQ(SeenVeteran->Recorded.Count("PlayDestroyedSound"), 1);
	// Checks the whole record, so no event of any kind may have reached this unit.
	EXPECT_TRUE(UnseenVeteran->Recorded.Events.empty());
}

TEST_F(ResolutionTest, TravelEventsPlayForTheForeignUnitsSeenOnTheirWay)
{
	APlanet* Here = AddPlanet(FVector(0, 0, 0));
	APlanet* There = AddPlanet(FVector(5000, 0, 0));
	Link(Here, There);
	AHunterUnderTest* Seen = Give<AHunterUnderTest>(Guest, Here);
	AHunterUnderTest* Discovered = Give<AHunterUnderTest>(Guest, Here);
	AHunterUnderTest* Unseen = Give<AHunterUnderTest>(Guest, Here);
	AHunterUnderTest* Idle = Give<AHunterUnderTest>(Guest, Here);
	// Seen and Discovered are on their way and visible, the latter in two lists. Idle is visible
	// but stays, and Unseen travels without being listed, so each condition is missing once.
	Host->MyPlayerState->VisibleUnits.Append({Seen, Discovered, Idle});
	Host->MyPlayerState->DiscoveredUnits.Add(Discovered);
	for (AUnit* Unit : {static_cast<AUnit*>(Seen), static_cast<AUnit*>(Discovered), static_cast<AUnit*>(Unseen)})
	{
		Unit->EnterOrbit(There);
	}
	for (AHunterUnderTest* Unit : {Seen, Discovered, Unseen, Idle})
	{
		// Entering orbit can leave records of its own; clearing them makes the counts below belong
		// to the call under test.
		Unit->Recorded.Clear();
	}

	Host->TravelSoundParticle();

	EXPECT_EQ(Seen->Recorded.Count("PlayTravelingSound(false)"), 1);
	EXPECT_EQ(Discovered->Recorded.Count("PlayTravelingSound(false)"), 1);
	EXPECT_TRUE(Unseen->Recorded.Events.empty());
	EXPECT_TRUE(Idle->Recorded.Events.empty());
}

TEST_F(ResolutionTest, DockOrdersWaitForAMoveOrderAndDockedUnitsUndock)
{
	APlanet* Here = AddPlanet(FVector(0, 0, 0));
	ARefineryUnderTest* Moving = Give<ARefineryUnderTest>(Host, Here);
	ARefineryUnderTest* Docking = Give<ARefineryUnderTest>(Host, Here);
	ARefineryUnderTest* Leaving = Give<ARefineryUnderTest>(Host, Here);
	// Docked in the second slot, so the first one is free for the two units that name it.
	Leaving->DockToPlanet(Struct2);
	ASSERT_TRUE(Leaving->bDocked);
	Moving->SocketToDockTo = Struct1;
	// This unit comes first among the host's units and names the same slot as the next. Only
	// because its move order holds it back does the slot go to the other.
	Moving->bMoving = true;
	Docking->SocketToDockTo = Struct1;
	Leaving->bUndocking = true;

	Host->ProcessDockingUndocking();

	EXPECT_FALSE(Moving->bDocked);
	// The waiting order keeps its slot name and can be carried out after the move.
	EXPECT_EQ(Moving->SocketToDockTo, Struct1);
	EXPECT_TRUE(Docking->bDocked);
	EXPECT_FALSE(Leaving->bDocked);
}
}
