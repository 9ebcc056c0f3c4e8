#pragma once

#include "game/Spaceship.h"

// Attacks foreign structures at its planet.
class ASpaceship_Bomber : public ASpaceship
{
	DECLARE_CLASS(ASpaceship_Bomber, ASpaceship)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
