#include "game/LevelGenerator.h"

#include "engine/math/CrtString.h"
#include "engine/world/World.h"
#include "game/Hyperroute.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Planet.h"

FHyperrouteLink FHyperrouteLink::Parse(const FString& Text)
{
	// Read in place: a number stops at the first character that is not a digit, the colon at the latest, so each
	// part reads as it would on its own.
	const size_t Colon = Text.ToStdString().find(':');
	if (Colon == std::string::npos)
	{
		return FHyperrouteLink{};
	}
	return FHyperrouteLink{_wtoi(*Text), _wtoi(*Text + Colon + 1)};
}

void FLevelGenerator::Generate()
{
	UWorld* World = GameMode.GetWorld();
	if (!World || !GameMode.LocalGameState)
	{
		return;
	}
	for (const auto& Entry : GameMode.PlanetsToBeSpawned)
	{
		SpawnPlanet(*World, Entry.Key, Entry.Value);
	}
	IndexPlanetsByID();
	for (const FString& LinkText : GameMode.Hyperroutes)
	{
		SpawnHyperroute(*World, LinkText);
	}
}

void FLevelGenerator::IndexPlanetsByID()
{
	PlanetsByID.clear();
	for (APlanet* Planet : GameMode.Planets)
	{
		if (Planet)
		{
			PlanetsByID[Planet->ID].push_back(Planet);
		}
	}
}

void FLevelGenerator::SpawnPlanet(UWorld& World, int32 PlanetID, const FPlanetToBeSpawned& Entry)
{
	APlanet* Planet = World.SpawnActor<APlanet>(GameMode.PlanetToSpawn.Get(), Entry.Location, FRotator::ZeroRotator);
	if (!Planet)
	{
		return;
	}
	Planet->ID = PlanetID;
	Planet->PlanetType = Entry.PlanetType;
	Planet->AtmosphereType = Entry.AtmosphereType;
	Planet->SetActorScale3D(FVector(Entry.Scale, Entry.Scale, Entry.Scale));
	GameMode.Planets.Add(Planet);
	GameMode.LocalGameState->Planets.Add(Planet);
	Planet->SetupDefaultValues();
}

void FLevelGenerator::SpawnHyperroute(UWorld& World, const FString& LinkText)
{
	// The hyperroute stands at the link's second planet and reaches to its first.
	const FHyperrouteLink Link = FHyperrouteLink::Parse(LinkText);
	const int64 StartID = int64(Link.PlanetTwo) - 1;
	const int64 EndID = int64(Link.PlanetOne) - 1;
	APlanet* StartPlanet = PlanetAtPosition(StartID);
	APlanet* EndPlanet = PlanetAtPosition(EndID);
	if (!StartPlanet || !EndPlanet)
	{
		return;
	}
	AHyperroute* Hyperroute = World.SpawnActor<AHyperroute>(
		GameMode.HyperrouteToSpawn.Get(), StartPlanet->K2_GetActorLocation(), FRotator::ZeroRotator);
	if (!Hyperroute)
	{
		return;
	}
	// The content's handler sees both ids still at 0.
	Hyperroute->SetupDimensions(EndPlanet);
	Hyperroute->PlanetOneID = static_cast<int32>(StartID);
	Hyperroute->PlanetTwoID = static_cast<int32>(EndID);
	GameMode.LocalGameState->Hyperroutes.Add(Hyperroute);
	LinkAdjacentPlanets(StartID, StartPlanet, EndID, EndPlanet);
}

void FLevelGenerator::LinkAdjacentPlanets(int64 StartID, APlanet* StartPlanet, int64 EndID, APlanet* EndPlanet)
{
	// The planets to change are found by id, the planets added by position; both agree when every planet spawned.
	// A planet whose id is both ends (a link to itself) takes only the start planet.
	if (const std::vector<APlanet*>* AtEnd = PlanetsWithID(EndID))
	{
		for (APlanet* Planet : *AtEnd)
		{
			Planet->AdjacentPlanets.AddUnique(StartPlanet);
		}
	}
	if (StartID == EndID)
	{
		return;
	}
	if (const std::vector<APlanet*>* AtStart = PlanetsWithID(StartID))
	{
		for (APlanet* Planet : *AtStart)
		{
			Planet->AdjacentPlanets.AddUnique(EndPlanet);
		}
	}
}

const std::vector<APlanet*>* FLevelGenerator::PlanetsWithID(int64 ID) const
{
	const auto Found = PlanetsByID.find(ID);
	return Found != PlanetsByID.end() ? &Found->second : nullptr;
}

APlanet* FLevelGenerator::PlanetAtPosition(int64 Position) const
{
	const TArray<APlanet*>& Planets = GameMode.Planets;
	return Position >= 0 && Position < Planets.Num() ? Planets[static_cast<int32>(Position)] : nullptr;
}
