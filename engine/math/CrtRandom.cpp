/*
 * Advances a linear congruential generator, with unsigned wraparound as its modulus.
 */
#include "engine/math/CrtRandom.h"

int32 FCrtRandom::Rand()
{
	Seed = Seed * 214013u + 2531011u;
	// From Seed 1 the state becomes 2745024, and shifting that by 16 gives 41.
	return static_cast<int32>((Seed >> 16) & 0x7fffu);
}
