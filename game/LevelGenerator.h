#pragma once

#include "engine/core/String.h"

#include <unordered_map>
#include <vector>

class AOrvalis_GameMode;
class APlanet;
class UWorld;
struct FPlanetToBeSpawned;

// A hyperroute of the level file as its link text "PlanetOne:PlanetTwo" carries it: planet numbers counted from 1.
struct FHyperrouteLink
{
	int32 PlanetOne = 0;
	int32 PlanetTwo = 0;

	// Splits at the first colon and reads each part as the C runtime's _wtoi does: a part without digits, or a text
	// without a colon, reads as 0.
	static FHyperrouteLink Parse(const FString& Text);
};

// Builds the map on the server from the game mode's level lists: one planet per entry, one hyperroute per link, and
// the adjacency of the linked planets.
class FLevelGenerator
{
public:
	explicit FLevelGenerator(AOrvalis_GameMode& InGameMode) : GameMode(InGameMode) {}

	// Nothing happens without a world or a game state to list the actors in.
	void Generate();

private:
	void SpawnPlanet(UWorld& World, int32 PlanetID, const FPlanetToBeSpawned& Entry);
	// A link that names no spawned planet, or whose hyperroute cannot be spawned, is skipped with nothing built.
	void SpawnHyperroute(UWorld& World, const FString& LinkText);
	// Adjacency finds the planets to change by id; the index spares a walk over every planet for each link.
	void IndexPlanetsByID();
	const std::vector<APlanet*>* PlanetsWithID(int64 ID) const;
	void LinkAdjacentPlanets(int64 StartID, APlanet* StartPlanet, int64 EndID, APlanet* EndPlanet);
	APlanet* PlanetAtPosition(int64 Position) const;

	AOrvalis_GameMode& GameMode;
	std::unordered_map<int64, std::vector<APlanet*>> PlanetsByID;
};
