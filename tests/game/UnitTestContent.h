/*
 * Declares content classes that stand in for the game's blueprints and remember the events raised
 * on them. Units and planets append a line of text for an event, while the hyperroute stores a
 * small struct per SetupDimensions call and merely counts its other two events. Tests read these
 * public records afterwards; nothing here clears them.
 */
#pragma once

#include "content/BP_Hyperroute.h"
#include "content/BP_Planet.h"
#include "content/BP_Units.h"

#include <string>
#include <vector>

// Content that writes down the events the game raises on it, in order, with their arguments.
class ARecordingHunter : public ABP_Hunter
{
	DECLARE_CLASS(ARecordingHunter, ABP_Hunter)
public:
	std::vector<std::string> Events;

	void OnPlayConstructionSound() { Events.push_back("PlayConstructionSound"); }
	void OnPlayStandardSound() { Events.push_back("PlayStandardSound"); }
	void OnStopTravelingSound() { Events.push_back("StopTravelingSound"); }
};

class ARecordingRefinery : public ABP_Refinery
{
	DECLARE_CLASS(ARecordingRefinery, ABP_Refinery)
public:
	std::vector<std::string> Events;

	void OnPlayDockingSound(bool bLive)
	{
		// The flag is written into the text, so one string comparison checks both the event and
		// its argument.
		Events.push_back(bLive ? "PlayDockingSound(true)" : "PlayDockingSound(false)");
	}
	void OnPlayUndockingSound(bool bLive)
	{
		Events.push_back(bLive ? "PlayUndockingSound(true)" : "PlayUndockingSound(false)");
	}
};

class ARecordingPlanet : public ABP_Planet
{
	DECLARE_CLASS(ARecordingPlanet, ABP_Planet)
public:
	std::vector<std::string> Events;

	void OnSetPlanetMaterial(FString SurfaceType, FString AtmoType)
	{
		// There is no space after the comma: types "Rock" and "Thin" are recorded as
		// SetPlanetMaterial(Rock,Thin).
		Events.push_back("SetPlanetMaterial(" + SurfaceType.ToStdString() + "," + AtmoType.ToStdString() + ")");
	}
	void OnHidePlanetOutline() { Events.push_back("HidePlanetOutline"); }
};

// What the hyperroute looked like when the level generation raised SetupDimensions on it.
struct FSetupDimensionsCall
{
	APlanet* EndPlanet = nullptr;
	int32 PlanetOneID = -1;
	int32 PlanetTwoID = -1;
};

class ARecordingHyperroute : public ABP_Hyperroute
{
	DECLARE_CLASS(ARecordingHyperroute, ABP_Hyperroute)
public:
	std::vector<FSetupDimensionsCall> SetupCalls;
	int32 OtherEvents = 0;

	// EndPlanet is the event's argument, but the two IDs are read from the actor at the moment of
	// the call. A record therefore shows whether they had been assigned before the event was
	// raised.
	void OnSetupDimensionsRecorded(APlanet* EndPlanet) { SetupCalls.push_back({EndPlanet, PlanetOneID, PlanetTwoID}); }
	void OnOtherEvent() { ++OtherEvents; }
};
