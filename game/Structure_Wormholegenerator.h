#pragma once

#include "game/Structure.h"

// A structure whose kind only the content reads.
class AStructure_Wormholegenerator : public AStructure
{
	DECLARE_CLASS(AStructure_Wormholegenerator, AStructure)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
