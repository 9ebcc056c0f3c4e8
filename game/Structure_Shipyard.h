#pragma once

#include "game/Structure.h"

// A structure whose kind only the content reads.
class AStructure_Shipyard : public AStructure
{
	DECLARE_CLASS(AStructure_Shipyard, AStructure)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
