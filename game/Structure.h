#pragma once

#include "game/Unit.h"

// The family of structures, the only units that dock.
class AStructure : public AUnit
{
	DECLARE_CLASS(AStructure, AUnit)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
