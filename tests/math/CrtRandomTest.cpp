/*
 * Pins FCrtRandom to a fixed number sequence, checks that its output spans the whole range, and
 * shows that each generator carries its own state.
 */
#include "engine/math/CrtRandom.h"

#include <gtest/gtest.h>

TEST(CrtRandom, FreshGeneratorMatchesTheRuntimeSequence)
{
	FCrtRandom Random;
	for (const int32 Expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358})
	{
		EXPECT_EQ(Random.Rand(), Expected);
	}
}

TEST(CrtRandom, ValuesStayInRange)
{
	FCrtRandom Random;
	Random.SetSeed(0xdeadbeefu);
	// Each bound starts at the far end, so the final checks pass only if the draws really reached
	// both 0 and RandMax.
	int32 Lowest = FCrtRandom::RandMax;
	int32 Highest = 0;
	for (int32 I = 0; I < 200000; ++I)
	{
		const int32 Value = Random.Rand();
		ASSERT_GE(Value, 0);
		ASSERT_LE(Value, FCrtRandom::RandMax);
		Lowest = std::min(Lowest, Value);
		Highest = std::max(Highest, Value);
	}
	EXPECT_EQ(Lowest, 0);
	EXPECT_EQ(Highest, FCrtRandom::RandMax);
}

TEST(CrtRandom, GeneratorsAreIndependent)
{
	FCrtRandom Server;
	FCrtRandom Client;
	Server.Rand();
	Server.Rand();
	EXPECT_EQ(Client.Rand(), 41);
	EXPECT_EQ(Server.Rand(), 6334);
}

TEST(CrtRandom, ReseedingRestartsTheSequence)
{
	FCrtRandom Random;
	Random.SetSeed(12345);
	const int32 First = Random.Rand();
	const int32 Second = Random.Rand();
	Random.SetSeed(12345);
	EXPECT_EQ(Random.Rand(), First);
	EXPECT_EQ(Random.Rand(), Second);
	// Seed 1 gives the same first value as a generator that was never seeded.
	Random.SetSeed(1);
	EXPECT_EQ(Random.Rand(), 41);
}
