// Units idling in orbit on the server: a generated level of 100 planets with 100 units circling each.
#include "content/BP_Hyperroute.h"
#include "content/BP_Planet.h"
#include "content/BP_Units.h"
#include "engine/framework/Machine.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 GridSide = 10;
constexpr float PlanetSpacing = 3000.0f;
constexpr float FrameSeconds = 1.0f / 60.0f;

// A square grid of planets, each linked to its right and lower neighbours, built by the game's level generation
// before the world begins play (the game mode then leaves, so that no level file is read).
void GenerateGridLevel(UWorld& World)
{
	auto* GameMode = World.SpawnActor<AOrvalis_GameMode>();
	GameMode->LocalGameState = World.SpawnActor<AOrvalis_GameState>();
	GameMode->PlanetToSpawn = ABP_Planet::StaticClass();
	GameMode->HyperrouteToSpawn = ABP_Hyperroute::StaticClass();
	for (int32 Row = 0; Row < GridSide; ++Row)
	{
		for (int32 Column = 0; Column < GridSide; ++Column)
		{
			const int32 Id = Row * GridSide + Column;
			GameMode->PlanetsToBeSpawned.Add(Id, FPlanetToBeSpawned{FVector(Column * PlanetSpacing, Row * PlanetSpacing, 0.0f), "Rock", "Thin", 1.0f});
			if (Column + 1 < GridSide)
			{
				GameMode->Hyperroutes.Add(FString::FromInt(Id + 1) + ":" + FString::FromInt(Id + 2));
			}
			if (Row + 1 < GridSide)
			{
				GameMode->Hyperroutes.Add(FString::FromInt(Id + 1) + ":" + FString::FromInt(Id + 1 + GridSide));
			}
		}
	}
	GameMode->GenerateLevel();
	GameMode->LocalGameState->Destroy();
	GameMode->Destroy();
}

// Units spread around each planet at the height of its atmosphere's inner half.
void SpawnIdlingUnits(UWorld& World, int32 UnitsPerPlanet)
{
	TArray<AActor*> Planets;
	for (AActor* Actor : World.GetActors())
	{
		if (Actor->IsA<APlanet>())
		{
			Planets.Add(Actor);
		}
	}
	for (AActor* Actor : Planets)
	{
		auto* Planet = static_cast<APlanet*>(Actor);
		for (int32 Index = 0; Index < UnitsPerPlanet; ++Index)
		{
			const FRotator Around(0.0f, 360.0f * static_cast<float>(Index) / static_cast<float>(UnitsPerPlanet), 0.0f);
			const FVector Offset = Around.GetAxisX() * 180.0f + FVector(0.0f, 0.0f, 60.0f);
			AUnit* Unit = World.SpawnActor<AUnit>(ABP_Hunter::StaticClass(), Planet->K2_GetActorLocation() + Offset, Around);
			Unit->Init(Planet);
		}
	}
}

void BM_UnitsIdlingOnTheServer(benchmark::State& State)
{
	const int32 UnitsPerPlanet = static_cast<int32>(State.range(0));
	FMachine Machine("host");
	UWorld* World = NewObject<UWorld>(Machine, nullptr);
	GenerateGridLevel(*World);
	SpawnIdlingUnits(*World, UnitsPerPlanet);
	World->BeginPlay();
	const int64 Units = int64(UnitsPerPlanet) * GridSide * GridSide;
	for (auto _ : State)
	{
		World->Tick(FrameSeconds);
	}
	State.SetItemsProcessed(State.iterations() * Units);
	State.counters["ns_per_unit_frame"] = benchmark::Counter(static_cast<double>(Units) * 1e-9,
		benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitsIdlingOnTheServer)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
