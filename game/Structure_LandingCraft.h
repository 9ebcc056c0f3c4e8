#pragma once

#include "game/Structure.h"

// Takes over the foreign units docked at its planet.
class AStructure_LandingCraft : public AStructure
{
	DECLARE_CLASS(AStructure_LandingCraft, AStructure)
public:
	void Init(APlanet* PlanetToOrbit) override;

	AUnit* SabotagedUnit = nullptr;
};
