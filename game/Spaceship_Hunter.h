#pragma once

#include "game/Spaceship.h"

// Attacks foreign ships at its planet.
class ASpaceship_Hunter : public ASpaceship
{
	DECLARE_CLASS(ASpaceship_Hunter, ASpaceship)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
