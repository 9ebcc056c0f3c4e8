/*
 * Checks that what the host spawns, changes and destroys shows up the same on its clients. A test
 * writes to the host's actors, pumps frames so the changes are sent and applied, then finds a
 * client's copy by its network id and compares the two. Copies are only read, so a difference can
 * come only from replication. The tests go from a single actor through callbacks and references to
 * large amounts of data and many overlapping changes.
 */
#include "NetTestFixture.h"

#include "engine/actor/SceneComponent.h"

class FReplication : public FNetFixture
{
protected:
	void SetUp() override
	{
		StartHost();
		AddClient();
		AddClient();
		Pump();
	}

	FMachine& Client1() { return *Clients[0]; }
	FMachine& Client2() { return *Clients[1]; }
};

TEST_F(FReplication, AnActorArrivesAtItsPlaceWithItsValuesBeforeItBeginsPlay)
{
	FActorSpawnParameters Params;
	ANetTestActor* Actor =
		Host->GetWorld()->SpawnActor<ANetTestActor>(FVector(10.0f, 20.0f, 30.0f), FRotator(0.0f, 90.0f, 0.0f), Params);
	// Scale and properties are set after the spawn but before the first frame, so they must travel
	// with the actor's first appearance and not as a later update.
	Actor->SetActorScale3D(FVector(2.0f, 2.0f, 2.0f));
	Actor->Value = 4.5f;
	Actor->Label = "alpha";
	Actor->Numbers = {1, 2, 3};
	Pump(2);

	ANetTestActor* Copy = CopyOf<ANetTestActor>(Client1(), *Host, Actor);
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->GetLocalRole(), ROLE_SimulatedProxy);
	EXPECT_TRUE(Copy->HasActorBegunPlay());
	EXPECT_EQ(Copy->GetActorLocation(), FVector(10.0f, 20.0f, 30.0f));
	EXPECT_NEAR(Copy->GetActorRotation().Yaw, 90.0f, 1e-3f);
	EXPECT_EQ(Copy->GetActorScale3D(), FVector(2.0f, 2.0f, 2.0f));
	EXPECT_EQ(Copy->Value, 4.5f);
	EXPECT_EQ(Copy->Label, "alpha");
	EXPECT_EQ(Copy->Numbers, (TArray<int32>{1, 2, 3}));
	// The first arrival counts as a change because 4.5 differs from what a new actor holds; an
	// actor whose Value was left alone raises no callback on arrival, as the next test shows.
	EXPECT_EQ(Copy->ValueNotifies, 1);
}

TEST_F(FReplication, ACallbackRunsOnlyWhenTheValueChanges)
{
	ANetTestActor* Actor = SpawnOnHost();
	Pump(2);
	ANetTestActor* Copy = CopyOf<ANetTestActor>(Client1(), *Host, Actor);
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->ValueNotifies, 0);

	struct FStep
	{
		float Value;
		int32 Notifies;
	};
	// The expected count is a running total: going to 1 makes it 1, a second 1 leaves it there, 2
	// makes it 2, a second 2 adds nothing, and the return to 0 makes it 3.
	for (const FStep Step : {FStep{1.0f, 1}, FStep{1.0f, 1}, FStep{2.0f, 2}, FStep{2.0f, 2}, FStep{0.0f, 3}})
	{
		Actor->Value = Step.Value;
		Actor->Label = Actor->Label + "x"; // other values changing must not raise this callback
		Pump(2);
		EXPECT_EQ(Copy->Value, Step.Value);
		EXPECT_EQ(Copy->ValueNotifies, Step.Notifies) << "after setting " << Step.Value;
	}
	// The host never raises callbacks for its own writes.
	EXPECT_EQ(Actor->ValueNotifies, 0);
}

TEST_F(FReplication, APlayerControllerReachesOnlyItsOwnClientAndOtherReferencesToOneReadNull)
{
	auto* GameState = Cast<ANetTestGameState>(Host->GetWorld()->GetGameState());
	// One controller for the host's own player and one for each of the two clients.
	ASSERT_EQ(GameState->Controllers.Num(), 3);
	for (FMachine* Client : {&Client1(), &Client2()})
	{
		auto* Copy = Cast<ANetTestGameState>(Client->GetWorld()->GetGameState());
		ASSERT_NE(Copy, nullptr);
		// The array keeps its length on the client: entries that cannot be resolved stay in place
		// as null and are not removed.
		ASSERT_EQ(Copy->Controllers.Num(), 3);
		int32 NonNull = 0;
		for (APlayerController* Entry : Copy->Controllers)
		{
			if (Entry)
			{
				++NonNull;
				EXPECT_EQ(Entry, OwnController(*Client));
			}
		}
		EXPECT_EQ(NonNull, 1);
	}
}

TEST_F(FReplication, AReferenceToAnActorThatArrivesLaterIsFilledInWithItsCallback)
{
	// References to the other players' controllers never resolve on this client; they stay pending.
	const size_t PendingBefore = DriverOf(Client1())->GetClientReplicator()->NumPendingReferences();
	ANetTestActor* First = SpawnOnHost();
	// The first actor must already be on the clients, so that the next frames bring it a changed
	// reference and not a spawn.
	Pump(2);
	// The second actor comes after the first in the server's list, so the client reads the reference first.
	ANetTestActor* Second = SpawnOnHost();
	First->Other = Second;
	// This points into the second actor and not at it, so references to an actor's parts have to
	// wait and be filled in as well.
	First->Target = Second->Root;
	Pump(2);

	ANetTestActor* FirstCopy = CopyOf<ANetTestActor>(Client1(), *Host, First);
	ANetTestActor* SecondCopy = CopyOf<ANetTestActor>(Client1(), *Host, Second);
	ASSERT_NE(SecondCopy, nullptr);
	EXPECT_EQ(FirstCopy->Other, SecondCopy);
	EXPECT_EQ(FirstCopy->Target, SecondCopy->Root);
	// Null to null while the actor was missing is no change; the callback saw the filled-in value once.
	EXPECT_EQ(FirstCopy->OtherSeenByNotify, (std::vector<ANetTestActor*>{SecondCopy}));
	// Both new references have left the pending list. The count is compared with the earlier one
	// and not with zero because of the controllers that stay in it.
	EXPECT_EQ(DriverOf(Client1())->GetClientReplicator()->NumPendingReferences(), PendingBefore);
}

TEST_F(FReplication, ADestroyedActorLeavesEveryClientAndReferencesToItReadNull)
{
	ANetTestActor* Kept = SpawnOnHost();
	ANetTestActor* Doomed = SpawnOnHost();
	Kept->Other = Doomed;
	Pump(2);
	ANetTestActor* KeptCopy = CopyOf<ANetTestActor>(Client2(), *Host, Kept);
	// The reference has to be set first, or finding it null at the end would prove nothing.
	ASSERT_NE(KeptCopy->Other, nullptr);

	Doomed->Destroy();
	Pump(2);

	EXPECT_EQ(ActorsOf<ANetTestActor>(Client2()).size(), 1u);
	EXPECT_EQ(KeptCopy->Other, nullptr);
	// The host's own reference is cleared too, although nothing was assigned to it.
	EXPECT_EQ(Kept->Other, nullptr);
}

TEST_F(FReplication, ManyActorsAndALargeValueArriveWhole)
{
	std::vector<ANetTestActor*> Actors;
	for (int32 I = 0; I < 3000; ++I)
	{
		Actors.push_back(SpawnOnHost());
		Actors.back()->Value = static_cast<float>(I);
		Actors.back()->Label = FString("actor ") + FString::FromInt(I);
	}
	// Far over one message: it travels in fragments.
	for (int32 I = 0; I < 40000; ++I)
	{
		// The values run from 0 to 119997 in steps of 3, so a lost, repeated or swapped fragment
		// would show in the comparison. At four bytes each they take 160000 bytes in memory.
		Actors[7]->Numbers.Add(I * 3);
	}
	Pump(2);

	// The lookup by id below cannot notice surplus copies; comparing the counts does.
	ASSERT_EQ(ActorsOf<ANetTestActor>(Client1()).size(), Actors.size());
	for (const ANetTestActor* Actor : Actors)
	{
		const ANetTestActor* Copy = CopyOf<ANetTestActor>(Client1(), *Host, Actor);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->Value, Actor->Value);
		EXPECT_EQ(Copy->Label, Actor->Label);
		EXPECT_EQ(Copy->Numbers, Actor->Numbers);
	}
}

TEST_F(FReplication, AfterTheNetworkIsQuietEveryClientHoldsTheServersValues)
{
	std::vector<ANetTestActor*> Actors;
	for (int32 I = 0; I < 20; ++I)
	{
		Actors.push_back(SpawnOnHost());
	}
	// Many changes between flushes, some undone, some referencing each other.
	for (int32 Round = 0; Round < 10; ++Round)
	{
		for (int32 I = 0; I < 20; ++I)
		{
			// The value moves by 3 modulo 5, so it changes for each actor in each round: actor 1
			// goes 2, 0, 3, 1, 4 and then starts over at 2.
			Actors[I]->Value = static_cast<float>((I * 7 + Round * 3) % 5);
			// In round 0 each actor refers to itself, in round 1 to its neighbour, and so on, with
			// the last ones wrapping round to the first.
			Actors[I]->Other = Actors[(I + Round) % 20];
			// Five of the twenty arrays grow in each round; actor 0 ends with 0, 4 and 8.
			if ((I + Round) % 4 == 0)
			{
				Actors[I]->Numbers.Add(Round);
			}
		}
		Pump(1);
	}
	Pump(4);
	for (FMachine* Client : {&Client1(), &Client2()})
	{
		for (const ANetTestActor* Actor : Actors)
		{
			const ANetTestActor* Copy = CopyOf<ANetTestActor>(*Client, *Host, Actor);
			ASSERT_NE(Copy, nullptr);
			EXPECT_EQ(Copy->Value, Actor->Value);
			EXPECT_EQ(Copy->Numbers, Actor->Numbers);
			// Pointers differ between machines, so the host's target is first translated into this
			// client's copy of it.
			EXPECT_EQ(Copy->Other, CopyOf<ANetTestActor>(*Client, *Host, Actor->Other));
		}
	}
}
