#pragma once

#include "game/Spaceship.h"

// Discovers one foreign unit at an adjacent planet, once per round.
class ASpaceship_Scout : public ASpaceship
{
	DECLARE_CLASS(ASpaceship_Scout, ASpaceship)
public:
	void Init(APlanet* PlanetToOrbit) override;
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// Made its discovery this round.
	bool bDidDiscover = false;
};
