#pragma once

#include "engine/core/String.h"
#include "engine/object/SubclassOf.h"

#include <vector>

class AMousePlayerController;
class APlanet;
class AUnit;

// What the content's HUD shows a player, as lines of text: the turn, his units, the planets as he sees them.
namespace HudText
{
// "Administration" to "Discover" for phases 1 to 5.
FString PhaseName(int32 CurrentPhase);
// "BP_Hunter_3 (Hunter, player 1)": the name a player types to click the unit, its class and owner.
FString DescribeUnit(const AUnit& Unit);
// The unit's class as the HUD names it ("Hunter", "Landing Craft").
FString ClassName(TSubclassOf<AUnit> Class);
// "Landing Craft" -> "landingcraft": the word `build` takes.
FString ClassWord(TSubclassOf<AUnit> Class);
// The price the server charges, which the content's buttons place orders at.
float ConstructionCostOf(TSubclassOf<AUnit> Class);

std::vector<FString> StatusLines(const AMousePlayerController& Player);
std::vector<FString> UnitLines(const AMousePlayerController& Player);
std::vector<FString> PlanetLines(const AMousePlayerController& Player);

// Foreign units at the planet that the player sees or has discovered.
std::vector<const AUnit*> SeenForeignUnits(const AMousePlayerController& Player, const APlanet& Planet);
}
