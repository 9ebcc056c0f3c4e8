#pragma once

#include "engine/core/String.h"
#include "engine/object/WeakObjectPtr.h"

#include <string_view>
#include <utility>
#include <vector>

class AMousePlayerController;
class AUnit;

// What the HUD tells a player as it happens, from one frame to the next: his units and the foreign units he sees
// arriving at a planet, destroyed, taken over or newly in sight.
class FHudNews
{
public:
	// The news since the last call; the first call only takes note of what is there.
	std::vector<FString> Update(const AMousePlayerController& Player);

private:
	struct FSeen
	{
		TWeakObjectPtr<AUnit> Unit;
		int32 Owner = 0;
		int32 Planet = -1;
		bool bTravelling = false;
		// Frames since it left the player's lists: its destruction or new owner may arrive a little later.
		int32 FramesMissing = 0;
	};

	// By the unit's name, whose text is interned for the life of the process; sorted by that text, which is the
	// order the news of one frame comes in.
	using FSeenUnits = std::vector<std::pair<std::string_view, FSeen>>;

	// How long a unit that left the lists is watched before it counts as merely out of sight.
	static constexpr int32 MissingFramesWatched = 120;

	static FSeenUnits SeenNow(const AMousePlayerController& Player, int32 Own);
	// The entry named Name, searched from Cursor on and leaving it there: the names asked for come in order.
	static const FSeen* FindInOrder(const FSeenUnits& Units, size_t& Cursor, std::string_view Name);

	FSeenUnits Last;
	bool bStarted = false;
};
