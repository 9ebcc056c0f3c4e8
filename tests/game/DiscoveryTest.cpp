// The scout's discovery on the player's machine and the shuffle behind it: one foreign, undiscovered unit per
// discovery, and the machine's rand called once per candidate.

#include "ControllerTestFixture.h"

#include "engine/math/CrtRandom.h"
#include "game/Planet.h"

#include <vector>

namespace
{
// Host is the one who discovers and Guest owns the foreign units; both meet at Target.
class DiscoveryTest : public ControllerHostTest
{
protected:
	void SetUp() override
	{
		// Has to come first: LogInPlayer and AddPlanet use the game mode and world it sets.
		ControllerHostTest::SetUp();
		Guest = LogInPlayer();
		Target = AddPlanet(FVector(0, 0, 0));
	}

	FCrtRandom& MachineRandom() { return Session.GetHost().GetRandom(); }

	AControllerUnderTest* Guest = nullptr;
	APlanetUnderTest* Target = nullptr;
};

TEST_F(DiscoveryTest, TheOnlyCandidateIsFoundWhateverTheShuffle)
{
	// Of the three units here one is the host's own and one is already known, which leaves the
	// docked refinery as the single candidate.
	Give<AHunterUnderTest>(Host, Target);
	AHunterUnderTest* KnownAlready = Give<AHunterUnderTest>(Guest, Target);
	ARefineryUnderTest* Hidden = Give<ARefineryUnderTest>(Guest, Target);
	Hidden->DockToPlanet(FName("Struct1"));
	Hidden->SkelMesh->SetVisibility(false, true);
	for (uint32 Seed = 1; Seed <= 20; ++Seed)
	{
		SCOPED_TRACE(Seed);
		MachineRandom().SetSeed(Seed);
		// Reset for each seed. Otherwise the refinery found under seed 1 would already be known
		// under seed 2 and there would be nothing left to find.
		Host->MyPlayerState->DiscoveredUnits = {KnownAlready};
		Host->DiscoverUnit(Target);
		EXPECT_EQ(Host->MyPlayerState->DiscoveredUnits, (TArray<AUnit*>{KnownAlready, Hidden}));
	}
	EXPECT_TRUE(Hidden->SkelMesh->GetVisibleFlag());
}

TEST_F(DiscoveryTest, NothingIsFoundWhereEveryUnitIsOwnOrKnown)
{
	Give<AHunterUnderTest>(Host, Target);
	AHunterUnderTest* Known = Give<AHunterUnderTest>(Guest, Target);
	Host->MyPlayerState->DiscoveredUnits = {Known};
	Host->DiscoverUnit(Target);
	// A planet with no units at all must leave the list unchanged too.
	Host->DiscoverUnit(AddPlanet(FVector(5000, 0, 0)));
	EXPECT_EQ(Host->MyPlayerState->DiscoveredUnits, (TArray<AUnit*>{Known}));
}

TEST_F(DiscoveryTest, TheShuffleCallsRandOncePerEntryAndKeepsTheEntries)
{
	std::vector<AActor*> Pool;
	for (int32 Index = 0; Index < 6; ++Index)
	{
		Pool.push_back(Give<AHunterUnderTest>(Guest, Target));
	}
	for (const int32 Count : {0, 1, 2, 6})
	{
		SCOPED_TRACE(Count);
		TArray<AActor*> Entries;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Entries.Add(Pool[size_t(Index)]);
		}
		const TArray<AActor*> Before = Entries;
		MachineRandom().SetSeed(77);
		FCrtRandom Reference;
		Reference.SetSeed(77);
		// Advances a second generator with the same seed by one call per entry. For Count 2 both
		// must then yield their third number; for Count 0, where the shuffle may draw nothing,
		// their first.
		for (int32 Call = 0; Call < Count; ++Call)
		{
			Reference.Rand();
		}

		Host->ShuffleArray(Entries);

		EXPECT_EQ(MachineRandom().Rand(), Reference.Rand());
		ASSERT_EQ(Entries.Num(), Count);
		// The pool's units are distinct, so an equal size and every old entry present prove that
		// none was lost or doubled. The resulting order is checked only for a single entry.
		for (AActor* Entry : Before)
		{
			EXPECT_TRUE(Entries.Contains(Entry));
		}
		if (Count == 1)
		{
			EXPECT_EQ(Entries, Before);
		}
	}
}
}
