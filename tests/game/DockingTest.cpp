/*
 * Gives dock and undock orders straight to a unit in a hand-built world and checks both sides of
 * each change: the unit's own docking fields, transform and recorded events, and the planet's slot
 * table with its orbiting and docked lists. No test ticks a frame, so every expectation reads the
 * state the call itself left behind. The fixture supplies one planet with one refinery; tests that
 * need a second unit or planet spawn it themselves.
 */
#include "UnitTestContent.h"
#include "engine/framework/Machine.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

namespace
{
const FName Struct1("Struct1");
const FName Struct2("Struct2");

// A refinery circling a planet on the host, where its own dock orders are carried out at once.
class DockingTest : public ::testing::Test
{
protected:
	DockingTest() : Machine("host"), World(NewObject<UWorld>(Machine, nullptr))
	{
		World->BeginPlay();
		Planet = World->SpawnActor<APlanet>(ABP_Planet::StaticClass(), FVector(1000, 0, 0), FRotator::ZeroRotator);
		// At twice its size, the planet lets the scale check in the first test tell a unit that
		// keeps its own size of 1 from one that inherits its parent's scale.
		Planet->SetActorScale3D(FVector(2, 2, 2));
		Refinery = SpawnRefinery();
	}

	ARecordingRefinery* SpawnRefinery()
	{
		auto* Unit = Cast<ARecordingRefinery>(
			World->SpawnActor<AUnit>(ARecordingRefinery::StaticClass(), FVector(1000, 0, 400), FRotator::ZeroRotator));
		// Init takes Planet, so the constructor has to spawn the planet before it calls this
		// helper.
		Unit->Init(Planet);
		return Unit;
	}

	FMachine Machine;
	UWorld* World;
	APlanet* Planet = nullptr;
	ARecordingRefinery* Refinery = nullptr;
};
}

TEST_F(DockingTest, AFreeSlotTakesTheStructureIn)
{
	// Set by hand so that the later IsNone check sees the dock clear it; left at its default it
	// would prove nothing.
	Refinery->SocketToDockTo = Struct2;
	Refinery->DockToPlanet(Struct2);

	EXPECT_TRUE(Refinery->bDocked);
	EXPECT_EQ(Refinery->PlanetSocket, Struct2);
	EXPECT_TRUE(Refinery->SocketToDockTo.IsNone());
	EXPECT_FALSE(Refinery->IsActorTickEnabled());
	// True in the table means a free slot. FindRef also gives false for an absent key.
	EXPECT_EQ(Planet->Structs.FindRef(Struct2), false);
	EXPECT_TRUE(Planet->OrbitingUnits.IsEmpty());
	EXPECT_EQ(Planet->DockedUnits, (TArray<AActor*>{Refinery}));
	EXPECT_EQ(Refinery->GetAttachParentActor(), Planet);
	const FTransform Socket = Planet->Mesh->GetSocketTransform(Struct2);
	EXPECT_TRUE(Refinery->GetActorLocation().Equals(Socket.GetLocation(), 1e-2f));
	EXPECT_TRUE(Refinery->GetActorScale3D().Equals(FVector(1, 1, 1), 1e-4f));
	EXPECT_EQ(Refinery->Events, std::vector<std::string>{"PlayDockingSound(false)"});
	// Docking never touches the availability flags that seed the table.
	EXPECT_TRUE(Planet->bStruct2Available);
}

TEST_F(DockingTest, ATakenSlotOrAnUnknownOneLeavesTheStructureReadyForANewOrder)
{
	// A second refinery takes Struct1 first, so the loop meets an occupied slot and then a name
	// the planet has no slot for.
	SpawnRefinery()->DockToPlanet(Struct1);
	for (const FName Socket : {Struct1, FName("Struct9")})
	{
		SCOPED_TRACE(Socket.ToString().ToStdString());
		Refinery->SocketToDockTo = Socket;
		Refinery->DockToPlanet(Socket);
		EXPECT_FALSE(Refinery->bDocked);
		EXPECT_TRUE(Refinery->PlanetSocket.IsNone());
		EXPECT_TRUE(Refinery->SocketToDockTo.IsNone());
		EXPECT_TRUE(Planet->OrbitingUnits.Contains(Refinery));
		EXPECT_TRUE(Refinery->Events.empty());
	}
	// A refused order must not leave PlanetSocket set: it would count as a pending request and
	// block this dock too.
	Refinery->DockToPlanet(Struct2);
	EXPECT_TRUE(Refinery->bDocked);
}

TEST_F(DockingTest, APendingRequestOrADockedUnitRefusesFurtherDocks)
{
	// A request is pending while PlanetSocket is set and the answer has not come.
	Refinery->PlanetSocket = Struct1;
	Refinery->DockToPlanet(Struct2);
	EXPECT_FALSE(Refinery->bDocked);
	EXPECT_EQ(Refinery->PlanetSocket, Struct1);
	EXPECT_EQ(Planet->Structs.FindRef(Struct2), true);

	Refinery->PlanetSocket = NAME_None;
	Refinery->DockToPlanet(Struct1);
	// The unit now sits in Struct1, so this order is refused because it is docked, no longer
	// because a request is pending.
	Refinery->DockToPlanet(Struct2);
	EXPECT_EQ(Refinery->PlanetSocket, Struct1);
	EXPECT_EQ(Planet->Structs.FindRef(Struct2), true);
	EXPECT_EQ(Planet->DockedUnits.Num(), 1);
}

TEST_F(DockingTest, UndockingFreesTheSlotAndPutsTheUnitLastInOrbitWhereTheSocketHeldIt)
{
	ARecordingRefinery* Other = SpawnRefinery();
	Refinery->DockToPlanet(Struct1);
	const FVector Held = Refinery->GetActorLocation();
	const FRotator HeldRotation = Refinery->GetActorRotation();
	// Raised by hand to show that undocking lowers it. Clearing Events drops the docking sound, so
	// the last check sees only what the undock recorded.
	Refinery->bUndocking = true;
	Refinery->Events.clear();
	Refinery->UndockFromPlanet();

	EXPECT_FALSE(Refinery->bDocked || Refinery->bUndocking);
	EXPECT_TRUE(Refinery->PlanetSocket.IsNone());
	EXPECT_EQ(Refinery->GetAttachParentActor(), nullptr);
	EXPECT_TRUE(Refinery->IsActorTickEnabled());
	EXPECT_TRUE(Refinery->GetActorLocation().Equals(Held, 1e-3f));
	EXPECT_TRUE(Refinery->GetActorRotation().Equals(HeldRotation, 1e-3f));
	EXPECT_EQ(Planet->Structs.FindRef(Struct1), true);
	// Refinery was spawned before Other, so this order shows that it joins the end of the list and
	// does not get its old place back.
	EXPECT_EQ(Planet->OrbitingUnits, (TArray<AActor*>{Other, Refinery}));
	EXPECT_TRUE(Planet->DockedUnits.IsEmpty());
	EXPECT_EQ(Refinery->Events, std::vector<std::string>{"PlayUndockingSound(false)"});
}

TEST_F(DockingTest, UndockingAUnitThatIsNotDockedChangesNothing)
{
	Refinery->bUndocking = true;
	Refinery->UndockFromPlanet();
	EXPECT_TRUE(Refinery->bUndocking);
	EXPECT_TRUE(Refinery->Events.empty());
	EXPECT_EQ(Planet->OrbitingUnits, (TArray<AActor*>{Refinery}));
}

TEST_F(DockingTest, AMissingSlotKeyIsAddedBackOnUndock)
{
	Refinery->DockToPlanet(FName("Struct3"));
	// With the entry gone while the unit is docked, undocking has to write the key, not just
	// change a value it finds. The count of 3 shows that it comes back once, beside the other two.
	Planet->Structs.Remove(FName("Struct3"));
	Refinery->UndockFromPlanet();
	EXPECT_EQ(Planet->Structs.FindRef(FName("Struct3")), true);
	EXPECT_EQ(Planet->Structs.Num(), 3);
}

TEST_F(DockingTest, ADockedStructureIsNotSentOnItsWayUntilItUndocks)
{
	APlanet* Next = World->SpawnActor<APlanet>(ABP_Planet::StaticClass(), FVector(4000, 0, 0), FRotator::ZeroRotator);
	Planet->AdjacentPlanets.Add(Next);
	Refinery->DockToPlanet(Struct1);
	// These two fields imitate a move under way. The refused EnterOrbit must leave both as they
	// are, so that the move can still go on after the undock.
	Refinery->bMoving = true;
	Refinery->TargetPlanet = Next;
	Refinery->EnterOrbit(Next);

	EXPECT_FALSE(Refinery->bTravelStarted);
	EXPECT_EQ(Refinery->PlanetOrbiting, Planet);
	EXPECT_EQ(Planet->DockedUnits, (TArray<AActor*>{Refinery}));
	EXPECT_TRUE(Next->OrbitingUnits.IsEmpty());
	EXPECT_EQ(Refinery->GetAttachParentActor(), Planet);
	EXPECT_TRUE(Refinery->bMoving);
	EXPECT_EQ(Refinery->TargetPlanet, Next);

	Refinery->UndockFromPlanet();
	// The same call as before, with only the undock in between, now starts the travel.
	Refinery->EnterOrbit(Next);
	EXPECT_TRUE(Refinery->bTravelStarted);
	EXPECT_EQ(Next->OrbitingUnits, (TArray<AActor*>{Refinery}));
	EXPECT_EQ(Planet->Structs.FindRef(Struct1), true);
}
