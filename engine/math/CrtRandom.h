#pragma once

#include "engine/core/CoreTypes.h"

// The original platform's C runtime rand(), as an object so each machine owns its own sequence.
class FCrtRandom
{
public:
	static constexpr int32 RandMax = 32767;

	// Next value in [0, RandMax].
	int32 Rand();
	void SetSeed(uint32 NewSeed) { Seed = NewSeed; }
	uint32 GetSeed() const { return Seed; }

private:
	uint32 Seed = 1;
};
