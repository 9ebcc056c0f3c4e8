/*
 * Puts the state of the match, the player's units and the planets into lines of text. StatusLines,
 * UnitLines and PlanetLines each read the player controller afresh and keep nothing between calls;
 * without the state they need, they return a single line saying so. The small helpers in the
 * unnamed namespace word the parts, and DescribeUnit gives a unit the same wording in the unit and
 * planet lines. Null or invalid units and planets met in the lists are skipped.
 */
#include "content/HudText.h"

#include "content_types/StateName.h"
#include "engine/object/Class.h"
#include "game/ClientRequestRules.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

#include <algorithm>
#include <cctype>

namespace
{
FString Join(const std::vector<FString>& Words, const char* Separator = ", ")
{
	FString Out;
	for (const FString& Word : Words)
	{
		Out += (Out.IsEmpty() ? FString() : FString(Separator)) + Word;
	}
	return Out;
}

FString Resources(float Value)
{
	// As in C, %g drops trailing zeros: 12.5 gives "12.5" and 100 gives "100".
	return FString::Printf("%g", Value);
}

int32 OwnId(const AMousePlayerController& Player)
{
	return Player.MyPlayerState ? Player.MyPlayerState->GetPlayerId() : -1;
}

FString PlanetName(const APlanet* Planet)
{
	return Planet ? FString::Printf("planet %d", Planet->ID) : FString("no planet");
}

// Several orders can stand at once, so each is tested on its own and they are joined in this fixed
// sequence. A flag whose target pointer is null, such as bMoving without a TargetPlanet, adds
// nothing.
FString OrdersOf(const AUnit& Unit)
{
	std::vector<FString> Orders;
	if (Unit.bMoving && Unit.TargetPlanet)
	{
		Orders.push_back("move to " + PlanetName(Unit.TargetPlanet));
	}
	if (!Unit.SocketToDockTo.IsNone())
	{
		Orders.push_back("dock at " + Unit.SocketToDockTo.ToString());
	}
	if (Unit.bUndocking)
	{
		Orders.push_back(FString("undock"));
	}
	if (IsValid(Unit.UnitToDestroy))
	{
		Orders.push_back("attack " + Unit.UnitToDestroy->GetName());
	}
	if (Unit.bConstructing && Unit.UnitToSpawn)
	{
		Orders.push_back("build " + HudText::ClassName(Unit.UnitToSpawn) + " for " + Resources(Unit.UnitToSpawnCC));
	}
	return Orders.empty() ? FString("no orders") : "orders: " + Join(Orders);
}

const char* VisibilityName(VisibilityState State)
{
	switch (State)
	{
	case VisibilityState::Visible: return "visible";
	case VisibilityState::Observable: return "observable";
	case VisibilityState::Hidden: return "hidden";
	}
	// Reached only by a value outside the three cases, since each of them returns.
	return "?";
}
}

FString HudText::PhaseName(int32 CurrentPhase)
{
	const FStateName Names;
	const FText* PhaseNames[] = {
		&Names.Phase1Name, &Names.Phase2Name, &Names.Phase3Name, &Names.Phase4Name, &Names.Phase5Name};
	// Phases count from 1 and the array from 0, so phase 1 reads entry 0 and phase 5 entry 4. The
	// range is tested before the array is read; 0 or 6 gives "?".
	return CurrentPhase >= 1 && CurrentPhase <= 5 ? PhaseNames[CurrentPhase - 1]->ToString() : FString("?");
}

FString HudText::DescribeUnit(const AUnit& Unit)
{
	return FString::Printf("%s (%s, player %d)", *Unit.GetName(), *Unit.UnitName.ToString(), Unit.OwningPlayerID);
}

FString HudText::ClassName(TSubclassOf<AUnit> Class)
{
	// The name is read from the class's default object, so no unit of the class has to exist.
	const AUnit* Defaults = Class ? Class->GetDefaultObject<AUnit>() : nullptr;
	return Defaults ? Defaults->UnitName.ToString() : FString("?");
}

FString HudText::ClassWord(TSubclassOf<AUnit> Class)
{
	const std::string Name = ClassName(Class).ToStdString();
	std::string Word;
	for (char C : Name)
	{
		// The casts matter: isspace and tolower are undefined for a negative char other than EOF,
		// which a byte above 127 can be where char is signed.
		if (!std::isspace(static_cast<unsigned char>(C)))
		{
			Word += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
		}
	}
	return FString(Word);
}

float HudText::ConstructionCostOf(TSubclassOf<AUnit> Class)
{
	return Class ? ConstructionPriceOf(Class.Get()) : 0.0f;
}

std::vector<FString> HudText::StatusLines(const AMousePlayerController& Player)
{
	const AOrvalis_GameState* State = Player.GameState;
	if (!State)
	{
		return {FString("no match: Host, or Join an address")};
	}
	std::vector<FString> Lines;
	// Seconds are padded to two digits, so 3 minutes and 5 seconds read "3:05".
	Lines.push_back(FString::Printf("round %d, phase %d: %s, %d:%02d on the clock", State->CurrentRound,
		State->CurrentPhase, *PhaseName(State->CurrentPhase), State->Minutes, State->Seconds));
	if (Player.MyPlayerState)
	{
		Lines.push_back(FString::Printf("you are player %d with %s resources and %d units", OwnId(Player),
			*Resources(Player.MyPlayerState->Resources), Player.MyPlayerState->OwningUnits.Num()));
	}
	// The players this machine knows, not the length of the flags: the game state's begin-play appends a flag on
	// every machine, so a client's list can be longer than the match.
	std::vector<int32> Ids;
	for (const APlayerState* Other : State->PlayerArray)
	{
		// The flags are indexed by player id, so a player whose id has no flag yet is left out,
		// and the lookup further down needs no test of its own.
		if (Other && State->PlayerPhaseCompleted.IsValidIndex(Other->GetPlayerId()))
		{
			Ids.push_back(Other->GetPlayerId());
		}
	}
	// Sorting by id keeps the wording steady whatever order PlayerArray is in.
	std::sort(Ids.begin(), Ids.end());
	std::vector<FString> Ready;
	std::vector<FString> Waiting;
	for (const int32 Id : Ids)
	{
		(State->PlayerPhaseCompleted[Id] ? Ready : Waiting).push_back(FString::Printf("player %d", Id));
	}
	Lines.push_back("ready: " + (Ready.empty() ? FString("nobody") : Join(Ready)) +
		"; the phase waits for: " + (Waiting.empty() ? FString("nobody") : Join(Waiting)));
	return Lines;
}

std::vector<FString> HudText::UnitLines(const AMousePlayerController& Player)
{
	if (!Player.MyPlayerState)
	{
		return {FString("no units: not in a match")};
	}
	std::vector<FString> Lines;
	for (const AUnit* Unit : Player.MyPlayerState->OwningUnits)
	{
		if (!IsValid(Unit))
		{
			continue;
		}
		// The first match wins, so docked hides any travel flag. Started but not yet travelling
		// means waiting, travelling means flying, and neither means orbiting. PlanetOrbiting is
		// named in all four, which makes it the destination while the unit waits or flies.
		const FString Where = Unit->bDocked
			? "docked at " + PlanetName(Unit->PlanetOrbiting) + " in " + Unit->PlanetSocket.ToString()
			: Unit->bTravelStarted && !Unit->bTravelling ? "waiting to fly to " + PlanetName(Unit->PlanetOrbiting)
			: Unit->bTravelling                          ? "flying to " + PlanetName(Unit->PlanetOrbiting)
														 : "orbiting " + PlanetName(Unit->PlanetOrbiting);
		Lines.push_back(FString::Printf(
			"%s%s: %s; %s", Player.SelectedUnit == Unit ? "* " : "", *DescribeUnit(*Unit), *Where, *OrdersOf(*Unit)));
	}
	if (Lines.empty())
	{
		Lines.push_back(FString("you own no units"));
	}
	return Lines;
}

// The result holds plain pointers to units owned elsewhere, so use it at once rather than keep it.
// Units from VisibleUnits come first, followed by those found only in DiscoveredUnits.
std::vector<const AUnit*> HudText::SeenForeignUnits(const AMousePlayerController& Player, const APlanet& Planet)
{
	std::vector<const AUnit*> Seen;
	if (!Player.MyPlayerState)
	{
		return Seen;
	}
	// A unit can be in both lists, so one already collected is not added again. The search is
	// linear over the units found at this one planet.
	const auto Consider = [&](const AUnit* Unit) {
		if (IsValid(Unit) && Unit->PlanetOrbiting == &Planet && Unit->OwningPlayerID != OwnId(Player) &&
			std::find(Seen.begin(), Seen.end(), Unit) == Seen.end())
		{
			Seen.push_back(Unit);
		}
	};
	for (const AUnit* Unit : Player.MyPlayerState->VisibleUnits)
	{
		Consider(Unit);
	}
	for (const AUnit* Unit : Player.MyPlayerState->DiscoveredUnits)
	{
		Consider(Unit);
	}
	return Seen;
}

std::vector<FString> HudText::PlanetLines(const AMousePlayerController& Player)
{
	if (!Player.GameState)
	{
		return {FString("no planets: not in a match")};
	}
	std::vector<FString> Lines;
	for (const APlanet* Planet : Player.GameState->Planets)
	{
		if (!IsValid(Planet))
		{
			continue;
		}
		std::vector<FString> Routes;
		for (const APlanet* Next : Planet->AdjacentPlanets)
		{
			if (IsValid(Next))
			{
				Routes.push_back(FString::Printf("%d", Next->ID));
			}
		}
		std::vector<FString> FreeSlots;
		for (const auto& Slot : Planet->Structs)
		{
			// A true value marks the slot as free; the key is its name.
			if (Slot.Value)
			{
				FreeSlots.push_back(Slot.Key.ToString());
			}
		}
		std::vector<FString> Foreign;
		for (const AUnit* Unit : SeenForeignUnits(Player, *Planet))
		{
			Foreign.push_back(DescribeUnit(*Unit));
		}
		// The star marks the planet of the selected unit. The joined texts are temporaries passed
		// by pointer, which stay alive until this whole statement ends.
		Lines.push_back(FString::Printf("%s%s (%s): routes to %s; free slots: %s; foreign units: %s",
			Player.SelectedUnit && Player.SelectedUnit->PlanetOrbiting == Planet ? "* " : "", *PlanetName(Planet),
			VisibilityName(Planet->State), Routes.empty() ? "none" : *Join(Routes),
			FreeSlots.empty() ? "none" : *Join(FreeSlots, " "), Foreign.empty() ? "none seen" : *Join(Foreign)));
	}
	return Lines;
}
