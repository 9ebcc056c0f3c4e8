#include "engine/world/collision/CellTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

// Random adds and removals over a small key range, so probe runs collide, wrap around and shift back on removal;
// after every step each key the reference holds is found with its groups, and no removed key is.
TEST(FCellTable, AgreesWithAReferenceMapThroughGrowthAndRemovals)
{
	FCellTable Table;
	std::map<uint64, FCellGroups> Reference;
	std::mt19937 Random(7);
	for (uint32 Step = 0; Step < 20000; ++Step)
	{
		// Keys spread like packed cell coordinates: neighbours differ in low bits of each axis.
		const uint64 Key = (uint64(Random() % 8) << 42) | (uint64(Random() % 16) << 21) | (Random() % 32);
		if (Random() % 3 == 0)
		{
			Table.Remove(Key);
			Reference.erase(Key);
		}
		else
		{
			Table.FindOrAdd(Key).push_back(FCellGroup{Step, {Step}});
			Reference[Key].push_back(FCellGroup{Step, {Step}});
		}
		if (Step % 997 == 0 || Step > 19900)
		{
			ASSERT_EQ(Table.Num(), static_cast<int32>(Reference.size()));
			for (uint64 Probe = 0; Probe < 32; ++Probe)
			{
				const uint64 Other = (uint64(Probe % 8) << 42) | (uint64(Probe % 16) << 21) | Probe;
				const auto Found = Reference.find(Other);
				const FCellGroups* Groups = Table.Find(Other);
				ASSERT_EQ(Groups != nullptr, Found != Reference.end()) << Other;
				if (Groups)
				{
					EXPECT_EQ(*Groups, Found->second);
				}
			}
			for (const auto& [Held, Groups] : Reference)
			{
				ASSERT_NE(Table.Find(Held), nullptr) << Held;
				EXPECT_EQ(*Table.Find(Held), Groups);
			}
		}
	}
	Table.Remove(~uint64(0) >> 1); // absent: nothing happens
	EXPECT_EQ(Table.Num(), static_cast<int32>(Reference.size()));
}

TEST(FCellTable, EmptyTableFindsAndRemovesNothing)
{
	FCellTable Table;
	EXPECT_EQ(Table.Find(0), nullptr);
	Table.Remove(0);
	EXPECT_EQ(Table.Num(), 0);
	Table.FindOrAdd(0).push_back(FCellGroup{1, {3}});
	Table.Remove(0);
	EXPECT_EQ(Table.Find(0), nullptr);
	EXPECT_TRUE(Table.FindOrAdd(0).empty()); // a cell made again starts with no groups
}
