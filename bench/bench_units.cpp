// Units idling in orbit: a generated level of 100 planets with up to 100 units circling each.
//   BM_UnitsIdlingOnTheServer/U: U units per planet on a server alone; "ns_per_unit_frame" is one frame's cost per unit.
//   BM_UnitsIdlingWithAClient/U: the same on a listen server with one client over the in-process transport, both
//     machines ticking; "bytes_per_client_s" is what the client is sent per second of play.
#include "content/BP_Hyperroute.h"
#include "content/BP_OrvalisGameMode.h"
#include "content/BP_Planet.h"
#include "content/BP_Units.h"
#include "engine/framework/Machine.h"
#include "engine/framework/MapRegistry.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/net/transport/InProcessTransport.h"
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

// A square grid of planets, each linked to its right and lower neighbours, built by the game's level generation.
void GenerateGridLevel(AOrvalis_GameMode& Mode)
{
	AOrvalis_GameMode* GameMode = &Mode;
	GameMode->PlanetsToBeSpawned.Empty();
	GameMode->Hyperroutes.Empty();
	for (int32 Row = 0; Row < GridSide; ++Row)
	{
		for (int32 Column = 0; Column < GridSide; ++Column)
		{
			const int32 Id = Row * GridSide + Column;
			GameMode->PlanetsToBeSpawned.Add(Id,
				FPlanetToBeSpawned{FVector(Column * PlanetSpacing, Row * PlanetSpacing, 0.0f), "Rock", "Thin", 1.0f});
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
}

// On a world that has not begun play, so that the game mode reads no level file; it leaves once the level stands.
void GenerateGridLevel(UWorld& World)
{
	auto* GameMode = World.SpawnActor<AOrvalis_GameMode>();
	GameMode->LocalGameState = World.SpawnActor<AOrvalis_GameState>();
	GameMode->PlanetToSpawn = ABP_Planet::StaticClass();
	GameMode->HyperrouteToSpawn = ABP_Hyperroute::StaticClass();
	GenerateGridLevel(*GameMode);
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
			AUnit* Unit =
				World.SpawnActor<AUnit>(ABP_Hunter::StaticClass(), Planet->K2_GetActorLocation() + Offset, Around);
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
	State.counters["ns_per_unit_frame"] = benchmark::Counter(
		static_cast<double>(Units) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitsIdlingOnTheServer)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The content's game mode on a map of its own whose level is the grid (it has no level file: the reader finds none).
const char* const BenchMap = "/Game/Maps/BenchUnits";
const bool bMapRegistered = [] {
	FMapRegistry::Get().Register(
		FMapDefinition{BenchMap, ABP_OrvalisGameMode::StaticClass(), [](UWorld& World) {
						   if (auto* GameMode = Cast<AOrvalis_GameMode>(World.GetAuthGameMode()))
						   {
							   GenerateGridLevel(*GameMode);
						   }
					   }});
	return true;
}();

struct FListenSession
{
	FInProcessNetwork Network;
	std::unique_ptr<FMachine> Host;
	std::unique_ptr<FMachine> Client;

	FListenSession()
	{
		FMachineSettings HostSettings;
		HostSettings.Name = "host";
		HostSettings.DefaultMap = std::string(BenchMap) + "?listen";
		HostSettings.MakeTransport = [this] { return Network.CreateTransport("server"); };
		Host = std::make_unique<FMachine>(std::move(HostSettings));
		Host->Start();
		FMachineSettings ClientSettings;
		ClientSettings.Name = "client";
		ClientSettings.MakeTransport = [this] { return Network.CreateTransport("client"); };
		Client = std::make_unique<FMachine>(std::move(ClientSettings));
		Client->Start();
		Client->ClientTravel(FString("server:") + FString::FromInt(Host->GetSettings().DefaultPort));
	}
	void Tick()
	{
		Host->Tick(FrameSeconds);
		Client->Tick(FrameSeconds);
	}
	int32 ClientUnits() const
	{
		int32 Count = 0;
		for (AActor* Actor : Client->GetWorld() ? Client->GetWorld()->GetActors() : TArray<AActor*>())
		{
			Count += Actor->IsA<AUnit>() ? 1 : 0;
		}
		return Count;
	}
};

void BM_UnitsIdlingWithAClient(benchmark::State& State)
{
	const int32 UnitsPerPlanet = static_cast<int32>(State.range(0));
	FListenSession Session;
	auto* HostDriver = static_cast<FNetDriver*>(Session.Host->GetNetDriver());
	if (!HostDriver)
	{
		State.SkipWithError("this build has no network driver");
		return;
	}
	SpawnIdlingUnits(*Session.Host->GetWorld(), UnitsPerPlanet);
	const int32 Units = UnitsPerPlanet * GridSide * GridSide;
	for (int32 Frame = 0; Frame < 600 && Session.ClientUnits() < Units; ++Frame)
	{
		Session.Tick();
	}
	const std::vector<UNetConnection*> Connections = HostDriver->GetLoggedInConnections();
	if (Connections.size() != 1 || Session.ClientUnits() < Units)
	{
		State.SkipWithError("the client did not receive every unit");
		return;
	}
	const FConnectionId ToClient = Connections[0]->GetTransportId();
	const uint64 BytesBefore = HostDriver->GetTransport().GetStats(ToClient).BytesSent;
	for (auto _ : State)
	{
		Session.Tick();
	}
	const uint64 Bytes = HostDriver->GetTransport().GetStats(ToClient).BytesSent - BytesBefore;
	State.counters["bytes_per_client_s"] =
		benchmark::Counter(static_cast<double>(Bytes) / (static_cast<double>(State.iterations()) * FrameSeconds));
	State.counters["ns_per_unit_frame"] = benchmark::Counter(
		static_cast<double>(Units) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitsIdlingWithAClient)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
