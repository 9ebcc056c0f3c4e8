#pragma once

#include "engine/framework/SplineMeshActor.h"

class APlanet;

// The visible link between two planets. Adjacency belongs to the planets; the hyperroute only records the ids of
// its two ends and leaves its shape and highlighting to the content.
class AHyperroute : public ASplineMeshActor
{
	DECLARE_CLASS(AHyperroute, ASplineMeshActor)
public:
	AHyperroute();

	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// Content events.
	void HighlightHyperrouteMovement();
	void ResetHyperroute();
	// Raised on the server by the level generation before the ids are set.
	void SetupDimensions(APlanet* EndPlanet);

	// The planet the hyperroute stands at.
	int32 PlanetOneID = 0;
	// The planet it reaches.
	int32 PlanetTwoID = 0;
};
