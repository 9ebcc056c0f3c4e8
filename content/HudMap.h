#pragma once

#include "engine/core/String.h"

class AMousePlayerController;

// The map the HUD shows, as an SVG picture: the planets at their places (seen from above) with their ids, the
// hyperroutes, the player's own units and the foreign units he sees in their player's colour, and the selection.
// Each shape carries what it shows in data- attributes, so that a program can read the picture back.
namespace HudMap
{
FString MakeSvg(const AMousePlayerController& Player);
// False, with the reason, when the file cannot be written.
bool WriteSvg(const AMousePlayerController& Player, const FString& Path, FString& OutError);
}
