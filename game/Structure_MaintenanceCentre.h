#pragma once

#include "game/Structure.h"

// Maintains the units orbiting its planet while docked; names its units itself.
class AStructure_MaintenanceCentre : public AStructure
{
	DECLARE_CLASS(AStructure_MaintenanceCentre, AStructure)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
