#pragma once

#include "game/Spaceship_Bomber.h"
#include "game/Spaceship_Constructor.h"
#include "game/Spaceship_Deceiver.h"
#include "game/Spaceship_Hunter.h"
#include "game/Spaceship_Scout.h"
#include "game/Structure_LandingCraft.h"
#include "game/Structure_MaintenanceCentre.h"
#include "game/Structure_Refinery.h"
#include "game/Structure_Shipyard.h"
#include "game/Structure_Wormholegenerator.h"

// What a designer sets on a unit's class defaults.
struct FUnitDesign
{
	const char* Name;
	SensorStyle Sensor;
	float ConstructionCost;
	float MaintenanceCost;
};

// The content's ten units: a small mesh each, and the designer's name, sensor and costs.
#define ORVALIS_CONTENT_UNIT(TClass, TBase) \
	class TClass : public TBase             \
	{                                       \
		DECLARE_CLASS(TClass, TBase)        \
	public:                                 \
		TClass();                           \
		static const FUnitDesign Design;    \
	};

ORVALIS_CONTENT_UNIT(ABP_Bomber, ASpaceship_Bomber)
ORVALIS_CONTENT_UNIT(ABP_Constructor, ASpaceship_Constructor)
ORVALIS_CONTENT_UNIT(ABP_Deceiver, ASpaceship_Deceiver)
ORVALIS_CONTENT_UNIT(ABP_Hunter, ASpaceship_Hunter)
ORVALIS_CONTENT_UNIT(ABP_Scout, ASpaceship_Scout)
ORVALIS_CONTENT_UNIT(ABP_LandingCraft, AStructure_LandingCraft)
ORVALIS_CONTENT_UNIT(ABP_MaintenanceCentre, AStructure_MaintenanceCentre)
ORVALIS_CONTENT_UNIT(ABP_Refinery, AStructure_Refinery)
ORVALIS_CONTENT_UNIT(ABP_Shipyard, AStructure_Shipyard)
ORVALIS_CONTENT_UNIT(ABP_Wormholegenerator, AStructure_Wormholegenerator)

#undef ORVALIS_CONTENT_UNIT

// The mesh every content unit wears: a small collision sphere.
const USkeletalMesh& UnitSkeletalMesh();
