/*
 * Plays docking and undocking between a host and one client, asking on the client's copy of a unit
 * and comparing the outcome on both machines. Each test spawns the unit on the server, finds the
 * client's copy, begins phase 4 and only then asks. Requests and answers travel while the session
 * is pumped, so results are awaited before they are checked. Each machine has its own planet
 * objects and slot tables, and a copy is compared with the planet of its own machine.
 */
#include "UnitNetworkFixture.h"

namespace
{
const FName Struct1("Struct1");
const FName Struct2("Struct2");
constexpr int32 Home = 0;

// All effects of a dock have to hold together: flag, socket, move from the orbiting to the docked
// list, slot, attachment and stopped tick. In Structs true means free and false means taken. The
// const_cast only serves the search in lists of non-const pointers.
bool IsDockedAt(const AUnit* Unit, const APlanet* Planet, FName Slot)
{
	return Unit->bDocked && Unit->PlanetSocket == Slot && Planet->DockedUnits.Contains(const_cast<AUnit*>(Unit)) &&
		!Planet->OrbitingUnits.Contains(const_cast<AUnit*>(Unit)) && Planet->Structs.FindRef(Slot) == false &&
		Unit->GetAttachParentActor() == Planet && !Unit->IsActorTickEnabled();
}
}

TEST_F(UnitNetworkTest, AClientsDockAndUndockRunOnEveryMachineThroughTheMulticast)
{
	AUnit* Unit = SpawnUnit(ABP_Refinery::StaticClass(), Home, ClientController, 1);
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	BeginServerPhase(4);

	Copy->SocketToDockTo = Struct2;
	Copy->DockToPlanet(Struct2);
	// Pending on the asking machine until the server's answer arrives.
	EXPECT_EQ(Copy->PlanetSocket, Struct2);
	// The socket alone marks a request under way; bDocked turns true only with the outcome.
	EXPECT_FALSE(Copy->bDocked);
	ASSERT_TRUE(Session.PumpUntil([&] { return Copy->GetAttachParentActor() != nullptr; }));
	Session.Pump(2);
	EXPECT_TRUE(IsDockedAt(Unit, HostPlanet(Home), Struct2));
	EXPECT_TRUE(IsDockedAt(Copy, ClientPlanet(Home), Struct2));
	EXPECT_TRUE(Copy->SocketToDockTo.IsNone());

	// Set by the caller and cleared when the undocking has run on this machine. The wait below
	// therefore watches this flag for the client and bDocked for the server.
	Copy->bUndocking = true;
	Copy->UndockFromPlanet();
	ASSERT_TRUE(Session.PumpUntil([&] { return !Copy->bUndocking && !Unit->bDocked; }));
	Session.Pump(2);
	for (AUnit* Each : {Unit, Copy})
	{
		APlanet* Planet = Each == Unit ? HostPlanet(Home) : ClientPlanet(Home);
		EXPECT_FALSE(Each->bDocked);
		EXPECT_TRUE(Each->PlanetSocket.IsNone());
		// An undocked unit goes to the end of the orbiting list, not back to its former position.
		EXPECT_EQ(Planet->OrbitingUnits.Last(), Each);
		EXPECT_TRUE(Planet->DockedUnits.IsEmpty());
		EXPECT_EQ(Planet->Structs.FindRef(Struct2), true);
		EXPECT_EQ(Each->GetAttachParentActor(), nullptr);
		EXPECT_TRUE(Each->IsActorTickEnabled());
	}
}

TEST_F(UnitNetworkTest, ATakenSlotRefusesTheClientsDockOnBothMachines)
{
	AUnit* HostsUnit = SpawnUnit(ABP_Shipyard::StaticClass(), Home, GameMode->PlayerControllerList[0], 0);
	HostsUnit->DockToPlanet(Struct1);
	AUnit* Unit = SpawnUnit(ABP_Refinery::StaticClass(), Home, ClientController, 1);
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	BeginServerPhase(4);
	// The client must know the slot is taken before it asks, so that both tables agree; the test
	// with differing tables covers the other case.
	ASSERT_TRUE(Session.PumpUntil([&] { return ClientPlanet(Home)->Structs.FindRef(Struct1) == false; }));

	Copy->SocketToDockTo = Struct1;
	Copy->DockToPlanet(Struct1);
	// A refusal has to leave nothing pending: an empty socket here, and below no dock and no
	// wanted socket on either machine.
	ASSERT_TRUE(Session.PumpUntil([&] { return Copy->PlanetSocket.IsNone(); }));
	for (AUnit* Each : {Unit, Copy})
	{
		EXPECT_FALSE(Each->bDocked);
		EXPECT_TRUE(Each->SocketToDockTo.IsNone());
	}
	EXPECT_TRUE(HostPlanet(Home)->OrbitingUnits.Contains(Unit));
}

TEST_F(UnitNetworkTest, ASecondRequestWhileOneIsPendingIsIgnored)
{
	AUnit* Unit = SpawnUnit(ABP_Refinery::StaticClass(), Home, ClientController, 1);
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	BeginServerPhase(4);
	Copy->DockToPlanet(Struct1);
	// No pump lies between the two calls, so the first is certainly still unanswered. The socket
	// must keep Struct1, and Struct2 must stay free on the server.
	Copy->DockToPlanet(Struct2);
	EXPECT_EQ(Copy->PlanetSocket, Struct1);
	ASSERT_TRUE(Session.PumpUntil([&] { return Unit->bDocked && Copy->GetAttachParentActor(); }));
	EXPECT_EQ(Unit->PlanetSocket, Struct1);
	EXPECT_EQ(HostPlanet(Home)->Structs.FindRef(Struct2), true);
}

TEST_F(UnitNetworkTest, EachMachineDecidesOnItsOwnSlotTable)
{
	// The tables differ as on a machine whose planet began play after a dock: the slot is taken on the server only.
	HostPlanet(Home)->Structs.Add(Struct1, false);

	AUnit* Unit = SpawnUnit(ABP_Refinery::StaticClass(), Home, ClientController, 1);
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	BeginServerPhase(4);
	Copy->DockToPlanet(Struct1);
	// Waits on the copy alone, since the server's unit is expected never to dock. The server's
	// refusal for its own unit does not keep the client from docking, because there the slot is
	// free.
	ASSERT_TRUE(Session.PumpUntil([&] { return Copy->GetAttachParentActor() != nullptr; }));
	EXPECT_FALSE(Unit->bDocked);
	EXPECT_TRUE(Unit->PlanetSocket.IsNone());
	EXPECT_EQ(Copy->PlanetSocket, Struct1);
	EXPECT_EQ(ClientPlanet(Home)->Structs.FindRef(Struct1), false);
}

TEST_F(UnitNetworkTest, TheServerRefusesToMoveADockedStructureOfAClient)
{
	AUnit* Unit = SpawnUnit(ABP_Refinery::StaticClass(), Home, ClientController, 1);
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	BeginServerPhase(4);
	Copy->DockToPlanet(Struct1);
	ASSERT_TRUE(Session.PumpUntil([&] { return Unit->bDocked && Copy->bDocked; }));

	APlanet* Next = ClientPlanet(1);
	// Set by hand as for a journey about to start. It is still true at the end because the refused
	// move brings no arrival that would clear it.
	Copy->bMoving = true;
	Copy->EnterOrbit(Next);
	// There is no event to wait for when nothing should happen, so a fixed 30 frames give the
	// request time to reach the server. With too few the checks would pass merely because it had
	// not arrived.
	Session.Pump(30);
	EXPECT_FALSE(Unit->bTravelStarted);
	EXPECT_EQ(Unit->PlanetOrbiting, HostPlanet(Home));
	EXPECT_TRUE(HostPlanet(Home)->DockedUnits.Contains(Unit));
	EXPECT_FALSE(HostPlanet(1)->OrbitingUnits.Contains(Unit));
	EXPECT_TRUE(Copy->bMoving);
}

namespace
{
FInProcessNetworkSettings EveryUnreliableMessageLost()
{
	FInProcessNetworkSettings Settings;
	// A rate of 1 drops every unreliable message, while reliable ones still get through.
	Settings.UnreliableLossRate = 1.0f;
	return Settings;
}

class DockingOverALossyNetwork : public UnitNetworkTest
{
protected:
	// The settings go through the constructor because the base fixture takes them there.
	DockingOverALossyNetwork() : UnitNetworkTest(EveryUnreliableMessageLost()) {}
};
}

TEST_F(DockingOverALossyNetwork, ADockRequestAndItsOutcomeArriveWhereUnreliableMessagesAreLost)
{
	AUnit* Unit = SpawnUnit(ABP_Refinery::StaticClass(), Home, ClientController, 1);
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	BeginServerPhase(4);
	Copy->DockToPlanet(Struct1);
	// Succeeds only if both directions are reliable: a lost request would leave Unit undocked, a
	// lost outcome would leave Copy undocked.
	ASSERT_TRUE(Session.PumpUntil([&] { return Unit->bDocked && Copy->bDocked; }));
	EXPECT_EQ(Copy->PlanetSocket, Struct1);
	EXPECT_EQ(HostPlanet(Home)->Structs.FindRef(Struct1), false);
	EXPECT_EQ(ClientPlanet(Home)->Structs.FindRef(Struct1), false);
}
