// The takeover by docked landing craft and the hand-back when a landing craft is destroyed, on the server with
// three players: who owns what afterwards, in the engine's owner, the ids and the players' lists.

#include "ControllerTestFixture.h"

#include "game/Planet.h"

namespace
{
const FName Struct1("Struct1");
const FName Struct2("Struct2");
const FName Struct3("Struct3");

// Three players around one planet with three slots, enough for a unit to change hands twice.
class TakeoverTest : public ControllerHostTest
{
protected:
	void SetUp() override
	{
		ControllerHostTest::SetUp();
		First = LogInPlayer();
		Second = LogInPlayer();
		Home = AddPlanet(FVector(0, 0, 0));
		// The tests name players by number, and those numbers follow the login order: 0 for the
		// host, 1 for the first guest and 2 for the second. If the order changed, the ids expected
		// below would be wrong.
		ASSERT_EQ(GameState->PlayerControlStateList, (TArray<APlayerController*>{Host, First, Second}));
	}

	template <class T>
	T* GiveDocked(AControllerUnderTest* Player, FName Slot)
	{
		T* Unit = Give<T>(Player, Home);
		Unit->DockToPlanet(Slot);
		// An ASSERT would not compile here, because it returns without a value and this function
		// returns the unit.
		EXPECT_TRUE(Unit->bDocked);
		return Unit;
	}

	// Ownership is kept in four places that have to agree: the engine's owner, the id, the owning
	// list and the visible list. It does not check that a former owner has lost the unit, so tests
	// do that separately.
	static void ExpectOwnedBy(const AUnit* Unit, AControllerUnderTest* Player)
	{
		EXPECT_EQ(Unit->GetOwner(), Player);
		EXPECT_EQ(Unit->OwningPlayerID, Player->MyPlayerState->PlayerId);
		EXPECT_TRUE(Player->MyPlayerState->OwningUnits.Contains(const_cast<AUnit*>(Unit)));
		EXPECT_TRUE(Player->MyPlayerState->VisibleUnits.Contains(const_cast<AUnit*>(Unit)));
	}

	AControllerUnderTest* First = nullptr;
	AControllerUnderTest* Second = nullptr;
	APlanetUnderTest* Home = nullptr;
};

TEST_F(TakeoverTest, DockedLandingCraftTakeOverEveryForeignUnitDockedThereButNotThoseInOrbit)
{
	ALandingCraftUnderTest* Taker = GiveDocked<ALandingCraftUnderTest>(Host, Struct1);
	ARefineryUnderTest* Refinery = GiveDocked<ARefineryUnderTest>(First, Struct2);
	ALandingCraftUnderTest* OtherCraft = GiveDocked<ALandingCraftUnderTest>(First, Struct3);
	AShipyardUnderTest* InOrbit = Give<AShipyardUnderTest>(First, Home);
	// Makes the taker visible to its victim first, so that its removal can be observed.
	First->MyPlayerState->VisibleUnits.Add(Taker);

	Host->ProcessUnitSabotage();

	ExpectOwnedBy(Refinery, Host);
	// A docked landing craft gives no protection: it is taken like any other docked unit.
	ExpectOwnedBy(OtherCraft, Host);
	ExpectOwnedBy(InOrbit, First);
	// The id of the builder survives the takeover; a later hand-back needs it to find whom to
	// return the unit to.
	EXPECT_EQ(Refinery->SpawnedPlayerID, 1);
	EXPECT_EQ(First->MyPlayerState->OwningUnits, (TArray<AUnit*>{InOrbit}));
	// The former owner loses sight of the taking landing craft, not of what was taken.
	EXPECT_FALSE(First->MyPlayerState->VisibleUnits.Contains(Taker));
	EXPECT_TRUE(First->MyPlayerState->VisibleUnits.Contains(Refinery));
	EXPECT_EQ(Refinery->Recorded.Count("HideUnitInfobox"), 1);

	// A second run finds nothing foreign docked there.
	const TArray<AUnit*> Owning = Host->MyPlayerState->OwningUnits;
	const TArray<AUnit*> Visible = Host->MyPlayerState->VisibleUnits;
	Host->ProcessUnitSabotage();
	EXPECT_EQ(Host->MyPlayerState->OwningUnits, Owning);
	EXPECT_EQ(Host->MyPlayerState->VisibleUnits, Visible);
}

TEST_F(TakeoverTest, ALandingCraftInOrbitTakesNothing)
{
	// The same kind of unit as in the test above, only not docked, so docking alone makes the
	// difference.
	Give<ALandingCraftUnderTest>(Host, Home);
	ARefineryUnderTest* Refinery = GiveDocked<ARefineryUnderTest>(First, Struct1);
	Host->ProcessUnitSabotage();
	ExpectOwnedBy(Refinery, First);
}

TEST_F(TakeoverTest, AUnitTakenTwiceReturnsToItsBuilderWhenALandingCraftThereIsDestroyed)
{
	ARefineryUnderTest* Refinery = GiveDocked<ARefineryUnderTest>(Host, Struct1);
	ALandingCraftUnderTest* FirstCraft = GiveDocked<ALandingCraftUnderTest>(First, Struct2);
	First->ProcessUnitSabotage();
	ExpectOwnedBy(Refinery, First);
	// Undocking frees the second slot for the next craft and also keeps this one from being taken,
	// as only docked units are.
	FirstCraft->UndockFromPlanet();
	ASSERT_FALSE(FirstCraft->bDocked);
	ALandingCraftUnderTest* SecondCraft = GiveDocked<ALandingCraftUnderTest>(Second, Struct2);
	Second->ProcessUnitSabotage();
	ExpectOwnedBy(Refinery, Second);
	ExpectOwnedBy(FirstCraft, First);
	// After two takeovers the id still names the host, who built it, and not the first player, who
	// held it in between.
	EXPECT_EQ(Refinery->SpawnedPlayerID, 0);

	// The first player's craft, in orbit at that planet, hands back the units docked there; the docked craft of
	// the second player keeps its owner.
	Host->DestroyUnit(FirstCraft);
	ExpectOwnedBy(Refinery, Host);
	ExpectOwnedBy(SecondCraft, Second);
	// The hand-back also has to take the unit from its latest holder, or two players would list
	// it.
	EXPECT_FALSE(Second->MyPlayerState->OwningUnits.Contains(Refinery));
	EXPECT_FALSE(First->MyPlayerState->OwningUnits.Contains(FirstCraft));
}

TEST_F(TakeoverTest, AHandBackMovesAnUnitNeverTakenToTheEndOfItsBuildersLists)
{
	ARefineryUnderTest* Refinery = GiveDocked<ARefineryUnderTest>(First, Struct1);
	AHunterUnderTest* Hunter = Give<AHunterUnderTest>(First, Home);
	ALandingCraftUnderTest* Craft = GiveDocked<ALandingCraftUnderTest>(Second, Struct2);

	Host->DestroyUnit(Craft);

	// The owning list held the refinery, then the hunter. The refinery is taken out and added at
	// the end.
	EXPECT_EQ(First->MyPlayerState->OwningUnits, (TArray<AUnit*>{Hunter, Refinery}));
	// The visible list only gains an entry, so the refinery stands in it twice, before and after
	// the hunter.
	EXPECT_EQ(First->MyPlayerState->VisibleUnits, (TArray<AUnit*>{Refinery, Hunter, Refinery}));
	EXPECT_TRUE(Craft->IsPendingKill());
	EXPECT_FALSE(Home->DockedUnits.Contains(Craft));
}

TEST_F(TakeoverTest, AHandBackLeavesAUnitWhoseIdsNameNoListedController)
{
	ARefineryUnderTest* Refinery = GiveDocked<ARefineryUnderTest>(First, Struct1);
	ALandingCraftUnderTest* Craft = GiveDocked<ALandingCraftUnderTest>(Second, Struct2);
	// Only three controllers are listed, so no player answers to 7 and the refinery has to stay
	// with its present owner.
	Refinery->SpawnedPlayerID = 7;
	Host->DestroyUnit(Craft);
	ExpectOwnedBy(Refinery, First);
	EXPECT_EQ(Refinery->SpawnedPlayerID, 7);
}

// Docking happens within the resolution, the takeover on a timer. After 0.2 seconds the refinery
// is still foreign; after 0.35 in all, past the 0.3 of the delay, it belongs to the host.
TEST_F(TakeoverTest, TheTakeoverRunsThreeTenthsOfASecondAfterTheDockingStep)
{
	ALandingCraftUnderTest* Craft = Give<ALandingCraftUnderTest>(Host, Home);
	ARefineryUnderTest* Refinery = GiveDocked<ARefineryUnderTest>(First, Struct2);
	Craft->SocketToDockTo = Struct1;
	SetPhase(4);

	Host->Server_VisibilityChange();
	// The craft is docked already, so the unchanged owner on the next line is due to the delay and
	// not to a missing craft.
	ASSERT_TRUE(Craft->bDocked);
	ExpectOwnedBy(Refinery, First);
	RunFor(0.2f);
	ExpectOwnedBy(Refinery, First);
	RunFor(0.15f);
	ExpectOwnedBy(Refinery, Host);
}
}
