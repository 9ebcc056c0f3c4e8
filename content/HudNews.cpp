/*
 * Turns the difference between two looks at a player's unit lists into lines of news. SeenNow
 * builds a snapshot sorted by name, and Update walks it against the one kept in Last: first the
 * units that are there now, then those that are gone. Both walks push one cursor forward through
 * the other list, so both snapshots must be in name order with no name twice. Missing units stay
 * in Last for a limited number of calls, so that a late destruction or change of owner is still
 * told.
 */
#include "content/HudNews.h"

#include "content/HudText.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

#include <algorithm>

namespace
{
bool IsOnTheWay(const AUnit& Unit)
{
	return Unit.bTravelling || Unit.bTravelStarted;
}

struct FByName
{
	template <class TEntry>
	bool operator()(const TEntry& A, const TEntry& B) const
	{
		return A.first < B.first;
	}
};
}

FHudNews::FSeenUnits FHudNews::SeenNow(const AMousePlayerController& Player, int32 Own)
{
	FSeenUnits Now;
	for (const TArray<AUnit*>* List : {&Player.MyPlayerState->OwningUnits, &Player.MyPlayerState->VisibleUnits,
			 &Player.MyPlayerState->DiscoveredUnits})
	{
		for (AUnit* Unit : *List)
		{
			// The player's own units count only from OwningUnits; the other two lists add foreign
			// units alone.
			if (IsValid(Unit) && (List == &Player.MyPlayerState->OwningUnits || Unit->OwningPlayerID != Own))
			{
				Now.emplace_back(Unit->GetFName().ToString().ToStdString(),
					FSeen{Unit, Unit->OwningPlayerID, Unit->PlanetOrbiting ? Unit->PlanetOrbiting->ID : -1,
						IsOnTheWay(*Unit)});
			}
		}
	}
	// A unit in several lists counts as the last list saw it.
	std::stable_sort(Now.begin(), Now.end(), FByName());
	size_t Kept = 0;
	for (size_t Index = 0; Index < Now.size(); ++Index)
	{
		// Only the last entry of a run of equal names is kept. With A, A, B the entry at 0 is
		// skipped, 1 moves to slot 0 and 2 to slot 1, so Kept ends at 2.
		if (Index + 1 == Now.size() || Now[Index + 1].first != Now[Index].first)
		{
			Now[Kept++] = Now[Index];
		}
	}
	Now.resize(Kept);
	return Now;
}

const FHudNews::FSeen* FHudNews::FindInOrder(const FSeenUnits& Units, size_t& Cursor, std::string_view Name)
{
	while (Cursor < Units.size() && Units[Cursor].first < Name)
	{
		++Cursor;
	}
	return Cursor < Units.size() && Units[Cursor].first == Name ? &Units[Cursor].second : nullptr;
}

std::vector<FString> FHudNews::Update(const AMousePlayerController& Player)
{
	std::vector<FString> News;
	if (!Player.MyPlayerState)
	{
		return News;
	}
	const int32 Own = Player.MyPlayerState->GetPlayerId();
	FSeenUnits Now = SeenNow(Player, Own);
	// Both sides named, so the condition picks one without copying the units each frame.
	const FSeenUnits Nothing;
	size_t InLast = 0;
	for (const auto& [Name, Seen] : bStarted ? Now : Nothing)
	{
		const FSeen* Before = FindInOrder(Last, InLast, Name);
		// A unit that returns while it is still watched gives no news, and its fresh entry starts
		// again at zero missing frames.
		if (Before && Before->FramesMissing > 0)
		{
			continue;
		}
		// Described only when there is news of it: the HUD runs every frame over every unit in sight. (A structured
		// binding is named through a reference: clang 14 cannot capture one.)
		const FSeen& This = Seen;
		const auto Who = [&This] { return HudText::DescribeUnit(*This.Unit.Get()); };
		if (!Before)
		{
			News.push_back(Seen.Owner == Own ? "new unit: " + Who() + FString::Printf(" at planet %d", Seen.Planet)
											 : "in sight: " + Who() + FString::Printf(" at planet %d", Seen.Planet));
		}
		else if (Before->Owner != Seen.Owner)
		{
			News.push_back("taken over: " + Who() + FString::Printf(" (was player %d's)", Before->Owner));
		}
		else if (!Seen.bTravelling && (Before->bTravelling || Before->Planet != Seen.Planet))
		{
			News.push_back(Who() + FString::Printf(" arrived at planet %d", Seen.Planet));
		}
	}
	FSeenUnits StillWatched;
	size_t InNow = 0;
	for (const auto& [Name, Seen] : Last)
	{
		if (FindInOrder(Now, InNow, Name))
		{
			continue;
		}
		const AUnit* Unit = Seen.Unit.Get();
		if (!IsValid(Unit))
		{
			News.push_back(FString::Printf("destroyed: %.*s of player %d at planet %d", static_cast<int>(Name.size()),
				Name.data(), Seen.Owner, Seen.Planet));
		}
		else if (Unit->OwningPlayerID != Seen.Owner && Seen.Owner == Own)
		{
			News.push_back("taken over: " + HudText::DescribeUnit(*Unit) + " is no longer yours");
		}
		else if (Seen.FramesMissing < MissingFramesWatched)
		{
			// The count climbs from 0 to 120 over 120 missed calls. On the next one the unit is
			// dropped without a word, and a later sighting is news again.
			StillWatched.emplace_back(Name, Seen);
			++StillWatched.back().second.FramesMissing;
		}
	}
	// Both in name order, and no name in both.
	const auto Middle = Now.insert(Now.end(), StillWatched.begin(), StillWatched.end());
	std::inplace_merge(Now.begin(), Middle, Now.end(), FByName());
	Last = std::move(Now);
	bStarted = true;
	return News;
}
