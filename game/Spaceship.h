#pragma once

#include "game/Unit.h"

// The family of ships: the game's rules tell ships from structures by class.
class ASpaceship : public AUnit
{
	DECLARE_CLASS(ASpaceship, AUnit)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
