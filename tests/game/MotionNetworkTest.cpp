/*
 * Plays units and planets on a host with a connected client and compares the two machines' own
 * copies of the same objects. Planets and units are matched by id, since each machine has separate
 * objects for them. An order given on the host takes effect there at once, while the client shows
 * it after the session has been pumped. Tests therefore act first, pump until a known sign reaches
 * the client, and then check the rest.
 */
#include "UnitNetworkFixture.h"

namespace
{
// Planets 1 and 2 of the shipped level (ids 0 and 1) are linked.
constexpr int32 Start = 0;
constexpr int32 Target = 1;
}

TEST_F(UnitNetworkTest, TheClientGetsTheGeneratedMapWithItsAdjacency)
{
	for (int32 Id = 0; Id < GameMode->Planets.Num(); ++Id)
	{
		APlanet* Copy = ClientPlanet(Id);
		ASSERT_NE(Copy, nullptr) << Id;
		EXPECT_TRUE(Copy->K2_GetActorLocation().Equals(HostPlanet(Id)->K2_GetActorLocation(), 1e-2f));
		EXPECT_EQ(Copy->AdjacentPlanets.Num(), HostPlanet(Id)->AdjacentPlanets.Num());
		// The type text must stay empty on the client, although location and adjacency match the
		// host.
		EXPECT_TRUE(Copy->PlanetType.IsEmpty());
		EXPECT_EQ(Copy->Structs.Num(), 3);
	}
	// Equal counts are not enough: the client's list has to hold the client's own planet object.
	EXPECT_TRUE(ClientPlanet(Start)->AdjacentPlanets.Contains(ClientPlanet(Target)));
}

TEST_F(UnitNetworkTest, AUnitFliesToAnAdjacentPlanetAndArrivesOnBothMachines)
{
	AUnit* Unit = SpawnUnit(ABP_Hunter::StaticClass(), Start, GameMode->PlayerControllerList[0], 0);
	AUnit* Copy = ClientCopyOf(0);
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->PlanetOrbiting, ClientPlanet(Start));

	Unit->bMoving = true;
	Unit->EnterOrbit(HostPlanet(Target));
	ASSERT_TRUE(Unit->bTravelStarted);
	// The host's journey began inside the call above; the client's begins once the news arrives.
	ASSERT_TRUE(Session.PumpUntil([&] { return Copy->bTravelStarted; }));
	EXPECT_EQ(Copy->TargetPlanet, ClientPlanet(Target));
	// The unit changes lists when the journey starts, long before it arrives.
	EXPECT_TRUE(ClientPlanet(Target)->OrbitingUnits.Contains(Copy));
	EXPECT_FALSE(ClientPlanet(Start)->OrbitingUnits.Contains(Copy));

	// Each machine flies its own copy, and each ends the journey when its copy reaches the atmosphere.
	ASSERT_TRUE(
		Session.PumpUntil([&] { return !Unit->bTravelStarted && !Copy->bTravelStarted && !Copy->bTravelling; }, 1200));
	for (AUnit* Each : {Unit, Copy})
	{
		// Pointers differ between the machines, so each copy is compared with the planet of its
		// own world.
		APlanet* Arrived = Each == Unit ? HostPlanet(Target) : ClientPlanet(Target);
		EXPECT_EQ(Each->PlanetOrbiting, Arrived);
		EXPECT_EQ(Each->TargetPlanet, nullptr);
		EXPECT_FALSE(Each->bMoving);
		EXPECT_FLOAT_EQ(Each->MovementSpeedCurrent, 20.0f);
		// The allowed distance grows with the planet: 310 at scale 1, 620 at scale 2.
		EXPECT_LT(FVector::Dist(Each->GetActorLocation(), Arrived->K2_GetActorLocation()),
			310.0f * Arrived->GetActorScale3D().X);
	}
}

TEST_F(UnitNetworkTest, AClientsMoveGoesThroughTheServer)
{
	SpawnUnit(ABP_Hunter::StaticClass(), Start, ClientController, 1);
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	BeginServerPhase(4);
	Copy->EnterOrbit(ClientPlanet(Target));
	// Nothing changes on the client until the server's answer arrives.
	EXPECT_FALSE(Copy->bTravelStarted);
	EXPECT_EQ(Copy->PlanetOrbiting, ClientPlanet(Start));
	ASSERT_TRUE(Session.PumpUntil([&] { return Copy->bTravelStarted; }));
	// The client already counts the target as the orbited planet while the unit is still on its
	// way.
	EXPECT_EQ(Copy->PlanetOrbiting, ClientPlanet(Target));
	ASSERT_TRUE(
		Session.PumpUntil([&] { return !Copy->bTravelStarted && Copy->PlanetOrbiting == ClientPlanet(Target); }, 1200));
}

TEST_F(UnitNetworkTest, WhatReplicatesToTheClientAndWhatStaysOnTheServer)
{
	AUnit* Unit = SpawnUnit(ABP_MaintenanceCentre::StaticClass(), Start, ClientController, 1);
	AUnit* Victim = SpawnUnit(ABP_Hunter::StaticClass(), Start, GameMode->PlayerControllerList[0], 0);
	// These fields are set directly on the host's unit, so the client can learn of them through
	// replication alone.
	Unit->UnitToDestroy = Victim;
	Unit->bMarkedForDestruction = true;
	Unit->OriginalOwner = ClientController;
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	// The mark was set after the attack order. Waiting for it gives the order time to arrive too,
	// so that finding none below means something.
	ASSERT_TRUE(Session.PumpUntil([&] { return Copy->bMarkedForDestruction; }));

	EXPECT_EQ(Copy->Type, UnitType::Type_Maintenance);
	EXPECT_EQ(Copy->SpawnedPlayerID, 1);
	EXPECT_NE(Copy->OriginalOwner, nullptr);
	// Not replicated: the client keeps the content's name and has no attack order.
	EXPECT_EQ(Unit->UnitName.ToString(), "Maintenance Craft");
	EXPECT_EQ(Copy->UnitName.ToString(), "Maintenance Centre");
	EXPECT_EQ(Copy->UnitToDestroy, nullptr);
	EXPECT_TRUE(Copy->IsA(ABP_MaintenanceCentre::StaticClass()));
}
