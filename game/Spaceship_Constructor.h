#pragma once

#include "game/Spaceship.h"

// A ship whose kind only the content reads.
class ASpaceship_Constructor : public ASpaceship
{
	DECLARE_CLASS(ASpaceship_Constructor, ASpaceship)
public:
	void Init(APlanet* PlanetToOrbit) override;
};
