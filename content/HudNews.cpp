#include "content/HudNews.h"

#include "content/HudText.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

namespace
{
bool IsOnTheWay(const AUnit& Unit)
{
	return Unit.bTravelling || Unit.bTravelStarted;
}
}

std::vector<FString> FHudNews::Update(const AMousePlayerController& Player)
{
	std::vector<FString> News;
	if (!Player.MyPlayerState)
	{
		return News;
	}
	const int32 Own = Player.MyPlayerState->GetPlayerId();
	std::map<std::string, FSeen> Now;
	for (const TArray<AUnit*>* List : {&Player.MyPlayerState->OwningUnits, &Player.MyPlayerState->VisibleUnits,
			 &Player.MyPlayerState->DiscoveredUnits})
	{
		for (AUnit* Unit : *List)
		{
			if (IsValid(Unit) && (List == &Player.MyPlayerState->OwningUnits || Unit->OwningPlayerID != Own))
			{
				Now[Unit->GetName().ToStdString()] = {Unit, Unit->OwningPlayerID,
					Unit->PlanetOrbiting ? Unit->PlanetOrbiting->ID : -1, IsOnTheWay(*Unit)};
			}
		}
	}
	// Both sides named, so the condition picks one without copying the map each frame.
	const std::map<std::string, FSeen> Nothing;
	for (const auto& [Name, Seen] : bStarted ? Now : Nothing)
	{
		const auto Before = Last.find(Name);
		if (Before != Last.end() && Before->second.FramesMissing > 0)
		{
			continue;
		}
		// Described only when there is news of it: the HUD runs every frame over every unit in sight.
		const auto Who = [&Seen] { return HudText::DescribeUnit(*Seen.Unit.Get()); };
		if (Before == Last.end())
		{
			News.push_back(Seen.Owner == Own ? "new unit: " + Who() + FString::Printf(" at planet %d", Seen.Planet)
											 : "in sight: " + Who() + FString::Printf(" at planet %d", Seen.Planet));
		}
		else if (Before->second.Owner != Seen.Owner)
		{
			News.push_back("taken over: " + Who() + FString::Printf(" (was player %d's)", Before->second.Owner));
		}
		else if (!Seen.bTravelling && (Before->second.bTravelling || Before->second.Planet != Seen.Planet))
		{
			News.push_back(Who() + FString::Printf(" arrived at planet %d", Seen.Planet));
		}
	}
	for (const auto& [Name, Seen] : Last)
	{
		if (Now.contains(Name))
		{
			continue;
		}
		const AUnit* Unit = Seen.Unit.Get();
		if (!IsValid(Unit))
		{
			News.push_back(
				FString::Printf("destroyed: %s of player %d at planet %d", Name.c_str(), Seen.Owner, Seen.Planet));
		}
		else if (Unit->OwningPlayerID != Seen.Owner && Seen.Owner == Own)
		{
			News.push_back("taken over: " + HudText::DescribeUnit(*Unit) + " is no longer yours");
		}
		else if (Seen.FramesMissing < MissingFramesWatched)
		{
			FSeen StillWatched = Seen;
			++StillWatched.FramesMissing;
			Now[Name] = StillWatched;
		}
	}
	Last = std::move(Now);
	bStarted = true;
	return News;
}
