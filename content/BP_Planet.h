#pragma once

#include "game/Planet.h"

// The content's planet: a solid sphere with three docking sockets inside a wider atmosphere, both scaled with the
// planet.
class ABP_Planet : public APlanet
{
	DECLARE_CLASS(ABP_Planet, APlanet)
public:
	ABP_Planet();

	static const UStaticMesh& PlanetMesh();
	static const UStaticMesh& AtmosphereMesh();
};
