/*
 * Derives from the content classes so that a test can see which events the game raised and with
 * what arguments. Units and the planet append text to their own record, while the controller keeps
 * plain counters. The handlers are reached through the event names bound in each class's
 * DescribeClass, so a handler without a binding records nothing when its event is raised. Nothing
 * resets a record or counter by itself: a test interested in a single step has to clear it, or
 * note the value, beforehand.
 */
#pragma once

// Content stand-ins for the player controller's tests: units, a planet and a controller that write down the events
// the game raises on them, and a map whose game mode uses that controller. Each object records for itself, so every
// machine keeps its own.

#include "content/BP_MousePlayerController.h"
#include "content/BP_OrvalisGameMode.h"
#include "content/BP_Planet.h"
#include "content/BP_Units.h"

#include <algorithm>
#include <string>
#include <vector>

// Played with AControllerTestGameMode; "?listen" makes the host a listen server.
inline constexpr const char* ControllerTestMap = "/Game/Maps/ControllerTest";

// Keeps events in the order they were raised, duplicates included, so a test can compare the whole
// sequence as well as count one entry.
struct FRecordedEvents
{
	std::vector<std::string> Events;

	void Add(const std::string& Event) { Events.push_back(Event); }
	// Matches the whole text. After a PlayActiveSound event with bLive true,
	// Count("PlayActiveSound(true)") is 1 but Count("PlayActiveSound") is 0.
	int32 Count(const std::string& Event) const
	{
		return static_cast<int32>(std::count(Events.begin(), Events.end(), Event));
	}
	void Clear() { Events.clear(); }
};

// Each generated class has a Recorded member of its own and shares no recording base, so a test
// needs the exact type to read it. The flag of the four sounds that take one is folded into the
// text by Named, which makes a live and a non-live call two different entries.
#define CONTROLLER_TEST_UNIT(TClass, TBase)                                                         \
	class TClass : public TBase                                                                     \
	{                                                                                               \
		DECLARE_CLASS(TClass, TBase)                                                                \
	public:                                                                                         \
		FRecordedEvents Recorded;                                                                   \
		void OnHideUnitInfobox() { Recorded.Add("HideUnitInfobox"); }                               \
		void OnShowUnitInfobox() { Recorded.Add("ShowUnitInfobox"); }                               \
		void OnPlayActiveSound(bool bLive) { Recorded.Add(Named("PlayActiveSound", bLive)); }       \
		void OnPlayTravelingSound(bool bLive) { Recorded.Add(Named("PlayTravelingSound", bLive)); } \
		void OnPlayDockingSound(bool bLive) { Recorded.Add(Named("PlayDockingSound", bLive)); }     \
		void OnPlayUndockingSound(bool bLive) { Recorded.Add(Named("PlayUndockingSound", bLive)); } \
		void OnPlayDestroyedSound() { Recorded.Add("PlayDestroyedSound"); }                         \
                                                                                                    \
	private:                                                                                        \
		static std::string Named(const char* Event, bool bLive)                                     \
		{                                                                                           \
			return std::string(Event) + (bLive ? "(true)" : "(false)");                             \
		}                                                                                           \
	};

CONTROLLER_TEST_UNIT(AHunterUnderTest, ABP_Hunter)
CONTROLLER_TEST_UNIT(ABomberUnderTest, ABP_Bomber)
CONTROLLER_TEST_UNIT(AScoutUnderTest, ABP_Scout)
CONTROLLER_TEST_UNIT(ARefineryUnderTest, ABP_Refinery)
CONTROLLER_TEST_UNIT(ALandingCraftUnderTest, ABP_LandingCraft)
CONTROLLER_TEST_UNIT(AMaintenanceCentreUnderTest, ABP_MaintenanceCentre)
CONTROLLER_TEST_UNIT(AShipyardUnderTest, ABP_Shipyard)

#undef CONTROLLER_TEST_UNIT

class APlanetUnderTest : public ABP_Planet
{
	DECLARE_CLASS(APlanetUnderTest, ABP_Planet)
public:
	FRecordedEvents Recorded;
	// The controller handed to the last ShowPlanetInfobox.
	AMousePlayerController* InfoboxPlayer = nullptr;

	void OnHidePlanetInfobox() { Recorded.Add("HidePlanetInfobox"); }
	// Keeps only a plain pointer to the player. Neither a later hide event nor Recorded.Clear()
	// resets it, so InfoboxPlayer alone does not prove that the infobox is still shown.
	void OnShowPlanetInfobox(AMousePlayerController* Player)
	{
		Recorded.Add("ShowPlanetInfobox");
		InfoboxPlayer = Player;
	}
};

class AControllerUnderTest : public ABP_MousePlayerController
{
	DECLARE_CLASS(AControllerUnderTest, ABP_MousePlayerController)
public:
	// Counts the pass and then lets the game do its real work, so visibility in a test behaves as
	// in play. Dropping the Super call would leave the units' visibility unprocessed.
	void ProcessVisiblePlanetUnits() override
	{
		++VisibilityPasses;
		Super::ProcessVisiblePlanetUnits();
	}
	void OnPlayNoResourcesSound() { ++NoResourcesSounds; }
	void OnShowMaintenance() { ++Maintenances; }

	// Running totals since the controller was created. With several players each controller has
	// its own.
	int32 VisibilityPasses = 0;
	int32 NoResourcesSounds = 0;
	int32 Maintenances = 0;
};

class AControllerTestGameMode : public ABP_OrvalisGameMode
{
	DECLARE_CLASS(AControllerTestGameMode, ABP_OrvalisGameMode)
public:
	AControllerTestGameMode();
};

// An actor under the cursor that is neither unit nor planet.
class ABlockerUnderTest : public AActor
{
	DECLARE_CLASS(ABlockerUnderTest, AActor)
public:
	ABlockerUnderTest();

	// Set in the constructor, where it also becomes the root, so the actor's location is the
	// mesh's location and aiming at the actor hits it.
	UStaticMeshComponent* Mesh = nullptr;
};
