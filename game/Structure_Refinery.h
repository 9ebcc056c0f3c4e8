#pragma once

#include "game/Structure.h"

// Adds its yield to its owner's income each round while docked.
class AStructure_Refinery : public AStructure
{
	DECLARE_CLASS(AStructure_Refinery, AStructure)
public:
	void Init(APlanet* PlanetToOrbit) override;

	// Added to the owner's income at the start of each round while docked.
	float ResourceGenerationPerRound = 10.0f;
};
