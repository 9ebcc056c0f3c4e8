#pragma once

#include "game/Hyperroute.h"

// The content's hyperroute: its spline mesh reaches from the planet it stands at to its end planet.
class ABP_Hyperroute : public AHyperroute
{
	DECLARE_CLASS(ABP_Hyperroute, AHyperroute)
public:
	void OnSetupDimensions(APlanet* EndPlanet);
};
