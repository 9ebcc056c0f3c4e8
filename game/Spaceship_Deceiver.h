#pragma once

#include "game/Spaceship.h"

// A ship whose kind only the content reads.
class ASpaceship_Deceiver : public ASpaceship
{
	DECLARE_CLASS(ASpaceship_Deceiver, ASpaceship)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
