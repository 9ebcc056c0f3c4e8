/*
 * Draws the map the player knows as an SVG text and writes it to a file. The frame is computed
 * from all planets first, because every later position goes through it. Routes are added next,
 * then each planet followed by the units around it, and later elements cover earlier ones. The
 * data attributes carry names and IDs, so that a program can read the picture too.
 */
#include "content/HudMap.h"

#include "content/HudText.h"
#include "engine/core/LogContext.h"
#include "engine/files/FileHelper.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr float PictureSize = 800.0f;
constexpr float Margin = 40.0f;
constexpr float PlanetRadius = 14.0f;
constexpr float UnitRadius = 5.0f;
const char* const PlayerColours[] = {
	"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf"};

// Colours repeat after eight players: ids 1 and 9 both get the second. The sign is dropped before
// the cast, since a negative id would turn into a huge unsigned number.
const char* ColourOf(int32 PlayerId)
{
	return PlayerColours[static_cast<size_t>(std::abs(PlayerId)) % std::size(PlayerColours)];
}

// Names come from the world; only what XML must escape is escaped.
std::string Escape(const std::string& Text)
{
	std::string Out;
	for (char C : Text)
	{
		switch (C)
		{
		case '<': Out += "&lt;"; break;
		case '>': Out += "&gt;"; break;
		case '&': Out += "&amp;"; break;
		case '"': Out += "&quot;"; break;
		default: Out += C;
		}
	}
	return Out;
}

// Maps the planets' X and Y into the picture, keeping the proportions.
struct FFrame
{
	float MinX = 0.0f, MinY = 0.0f, Scale = 1.0f;

	explicit FFrame(const TArray<APlanet*>& Planets)
	{
		// The range starts inside out, so the first valid planet sets all four bounds. If there is
		// none, MinX stays above MaxX, which the scale below tests for.
		float MaxX = std::numeric_limits<float>::lowest(), MaxY = MaxX;
		MinX = MinY = std::numeric_limits<float>::max();
		for (const APlanet* Planet : Planets)
		{
			if (IsValid(Planet))
			{
				const FVector L = Planet->GetActorLocation();
				MinX = std::min(MinX, L.X), MaxX = std::max(MaxX, L.X), MinY = std::min(MinY, L.Y),
				MaxY = std::max(MaxY, L.Y);
			}
		}
		// The larger extent serves both axes, which keeps the proportions. The minimum of 1 avoids
		// a division by zero when there is one planet or all share a place.
		const float Span = std::max({MaxX - MinX, MaxY - MinY, 1.0f});
		// The margins leave 720 of the 800 pixels. A span of 1440 gives a scale of 0.5, and a
		// planet 1000 units from MinX lands at 40 + 500 = 540.
		Scale = MinX <= MaxX ? (PictureSize - 2.0f * Margin) / Span : 1.0f;
	}
	float X(const FVector& L) const { return Margin + (L.X - MinX) * Scale; }
	// SVG counts Y downward, so a larger world Y is drawn lower.
	float Y(const FVector& L) const { return Margin + (L.Y - MinY) * Scale; }
};

void AddRoutes(std::string& Svg, const TArray<APlanet*>& Planets, const FFrame& Frame)
{
	for (const APlanet* Planet : Planets)
	{
		for (const APlanet* Next : IsValid(Planet) ? Planet->AdjacentPlanets : TArray<APlanet*>())
		{
			// A route listed by both of its planets is drawn once, from the lower ID to the
			// higher.
			if (IsValid(Next) && Planet->ID < Next->ID)
			{
				const FVector A = Planet->GetActorLocation(), B = Next->GetActorLocation();
				Svg += fmt::format(
					"<line class=\"route\" data-from=\"{}\" data-to=\"{}\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#888\"/>\n",
					Planet->ID, Next->ID, Frame.X(A), Frame.Y(A), Frame.X(B), Frame.Y(B));
			}
		}
	}
}

// Collects the player's own units at this planet and then the foreign ones he sees; both kinds
// share one ring, so its spacing depends on their total.
void AddUnits(std::string& Svg, const AMousePlayerController& Player, const APlanet& Planet, const FFrame& Frame)
{
	std::vector<const AUnit*> Shown;
	for (const AUnit* Unit : Player.MyPlayerState ? Player.MyPlayerState->OwningUnits : TArray<AUnit*>())
	{
		if (IsValid(Unit) && Unit->PlanetOrbiting == &Planet)
		{
			Shown.push_back(Unit);
		}
	}
	for (const AUnit* Unit : HudText::SeenForeignUnits(Player, Planet))
	{
		Shown.push_back(Unit);
	}
	const FVector Centre = Planet.GetActorLocation();
	for (size_t Index = 0; Index < Shown.size(); ++Index)
	{
		// A ring around the planet: the units' own positions drift and would pile up at this scale.
		const float Angle = 6.2831853f * static_cast<float>(Index) / static_cast<float>(Shown.size());
		// The ring has a radius of 14 + 8 = 22 pixels. Four units stand 90 degrees apart, the
		// first to the right of the planet. The division by the count happens only inside the
		// loop, where it is at least one.
		const float X = Frame.X(Centre) + (PlanetRadius + 8.0f) * std::cos(Angle);
		const float Y = Frame.Y(Centre) + (PlanetRadius + 8.0f) * std::sin(Angle);
		const AUnit* Unit = Shown[Index];
		const bool bSelected = Unit == Player.SelectedUnit;
		Svg += fmt::format(
			"<circle class=\"unit{}\" data-name=\"{}\" data-class=\"{}\" data-player=\"{}\" data-planet=\"{}\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{}\" fill=\"{}\"{}/>\n",
			bSelected ? " selected" : "", Escape(Unit->GetName().ToStdString()),
			Escape(Unit->UnitName.ToString().ToStdString()), Unit->OwningPlayerID, Planet.ID, X, Y, UnitRadius,
			ColourOf(Unit->OwningPlayerID), bSelected ? " stroke=\"#000\" stroke-width=\"2\"" : "");
	}
}
}

FString HudMap::MakeSvg(const AMousePlayerController& Player)
{
	// Outside a match the list is empty and the result is a valid picture with only its
	// background.
	const TArray<APlanet*> Planets = Player.GameState ? Player.GameState->Planets : TArray<APlanet*>();
	const FFrame Frame(Planets);
	std::string Svg =
		fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" viewBox=\"0 0 {0} {0}\">\n"
					"<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n",
			PictureSize);
	// Routes go in before the planets so that the discs cover the ends of the lines.
	AddRoutes(Svg, Planets, Frame);
	for (const APlanet* Planet : Planets)
	{
		if (!IsValid(Planet))
		{
			continue;
		}
		const FVector L = Planet->GetActorLocation();
		// Hidden planets are drawn too, in grey. The text's Y is its baseline, so 4 pixels more
		// bring the number to about the middle of the disc.
		Svg += fmt::format(
			"<circle class=\"planet\" data-id=\"{}\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{}\" fill=\"{}\" stroke=\"#444\"/>\n"
			"<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"12\" text-anchor=\"middle\">{}</text>\n",
			Planet->ID, Frame.X(L), Frame.Y(L), PlanetRadius,
			Planet->State == VisibilityState::Hidden ? "#ddd" : "#fdf6c3", Frame.X(L), Frame.Y(L) + 4.0f, Planet->ID);
		AddUnits(Svg, Player, *Planet, Frame);
	}
	Svg += "</svg>\n";
	return FString(Svg);
}

bool HudMap::WriteSvg(const AMousePlayerController& Player, const FString& Path, FString& OutError)
{
	if (Path.IsEmpty())
	{
		OutError = "usage: map FILE.svg";
		return false;
	}
	// Sends what the file helper logs to this player's log; the error text below points to that
	// line. It must be in place before the save.
	FScopedLogContext Scope(Player.GetLog());
	if (!FFileHelper::SaveStringToFile(MakeSvg(Player), *Path))
	{
		OutError = "cannot write " + Path + " (see the line above)";
		return false;
	}
	return true;
}
