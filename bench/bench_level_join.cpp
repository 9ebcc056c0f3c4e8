// Level files and joining.
//   BM_LevelLoad/P: a host starts a map whose level file lists P planets in a grid: reading, converting and
//     generating the level; "ms_per_1000_planets".
//   BM_JoinMatch: a client joins a match of 1,000 planets (with their hyperroutes) until it holds every one.
#include "BenchSession.h"

#include "game/Hyperroute.h"
#include "game/Planet.h"
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace BenchSession;

namespace
{
// The process id keeps two runs at the same time out of each other's files. This must stay above
// bContentDirSet, whose initialiser uses it: within one source file, such globals are initialised
// in order of definition.
const std::filesystem::path ContentDir =
	std::filesystem::temp_directory_path() / ("orvalis-bench-" + std::to_string(::getpid()));

// Before anything reads the content directory, which is fixed at its first use.
const bool bContentDirSet = [] {
	std::filesystem::create_directories(ContentDir / "JsonFiles");
	std::filesystem::copy(std::filesystem::path(ORVALIS_SOURCE_DIR) / "content/Content/Config", ContentDir / "Config",
		std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
	::setenv("ORVALIS_CONTENT_DIR", ContentDir.c_str(), 1);
	return true;
}();

// A level file of a square grid of about Planets planets and its map, which generates the level at begin-play.
std::string LevelFileMap(int32 Planets)
{
	// Rounds to the nearest square: 1,024 gives a side of 32 and exactly 1,024 planets, but 1,000
	// would also give 32 and so 1,024. BM_LevelLoad compares the spawned count with its argument,
	// so its arguments must be perfect squares.
	const int32 Side = static_cast<int32>(std::lround(std::sqrt(static_cast<double>(Planets))));
	const std::string Name = "BenchLevel" + std::to_string(Planets);
	std::ofstream File(ContentDir / "JsonFiles" / (Name + ".json"));
	File << "{\"Planets\":[";
	for (int32 Id = 0; Id < Side * Side; ++Id)
	{
		// IDs in the file start at 1 while Id starts at 0: with a side of 32, Id 33 is written as
		// planet 34 in column 1, row 1.
		File << (Id ? "," : "") << "{\"IDNumber\":\"" << Id + 1 << "\",\"LocationX\":" << (Id % Side) * PlanetSpacing
			 << ",\"LocationY\":" << (Id / Side) * PlanetSpacing
			 << ",\"LocationZ\":0,\"PlanetType\":\"Rock\",\"AtmosphereType\":\"Thin\",\"Scale\":1}";
	}
	File << "],\"Hyperroutes\":[";
	bool bFirst = true;
	for (int32 Id = 0; Id < Side * Side; ++Id)
	{
		// Links each planet to its right and lower neighbours only, so no pair is written twice;
		// -1 stands for no neighbour. With a side of 32, Id 31 ends its row and links only to Id
		// 63, and the grid has 2 * 32 * 31 = 1,984 links.
		for (const int32 Next : {Id % Side + 1 < Side ? Id + 1 : -1, Id / Side + 1 < Side ? Id + Side : -1})
		{
			if (Next >= 0)
			{
				File << (bFirst ? "" : ",") << "{\"PlanetOne\":\"" << Id + 1 << "\",\"PlanetTwo\":\"" << Next + 1
					 << "\"}";
				bFirst = false;
			}
		}
	}
	File << "]}";
	const std::string Map = "/Game/Maps/" + Name;
	// Both benchmarks ask for the 1,024-planet level, so the second call finds the map already
	// registered and only rewrites its file.
	if (!FMapRegistry::Get().Find(Map))
	{
		FMapRegistry::Get().Register(
			FMapDefinition{Map, ABP_OrvalisGameMode::StaticClass(), [](UWorld& World) {
							   if (auto* GameMode = Cast<AOrvalis_GameMode>(World.GetAuthGameMode()))
							   {
								   GameMode->GenerateLevel();
							   }
						   }});
	}
	return Map;
}

void BM_LevelLoad(benchmark::State& State)
{
	const int32 Planets = static_cast<int32>(State.range(0));
	const std::string Map = LevelFileMap(Planets);
	int32 Spawned = 0;
	for (auto _ : State)
	{
		FMachineSettings Settings;
		Settings.Name = "host";
		Settings.DefaultMap = Map;
		Settings.bHasLocalPlayer = false;
		auto Host = std::make_unique<FMachine>(std::move(Settings));
		Host->GetLog().SetPrintVerbosity(ELogVerbosity::Error);
		// Only Start is timed; building the machine, counting its planets and destroying it stay
		// outside the manual time.
		const auto Start = std::chrono::steady_clock::now();
		Host->Start();
		State.SetIterationTime(Seconds(std::chrono::steady_clock::now() - Start));
		Spawned = CountActors<APlanet>(*Host);
	}
	if (Spawned != Planets)
	{
		State.SkipWithError("the level did not stand");
		return;
	}
	// The factor 1e-3 turns the inverted rate from seconds into milliseconds: 10,000 planets in
	// 0.2 s give 0.01 / 0.2 = 0.05, inverted 20 ms per 1,000 planets.
	State.counters["ms_per_1000_planets"] = benchmark::Counter(
		Planets / 1000.0 * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	State.SetLabel("goal: <= 25 ms per 1,000 planets, linear");
}
BENCHMARK(BM_LevelLoad)->Arg(1024)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_JoinMatch(benchmark::State& State)
{
	FListenSession Session(LevelFileMap(1024));
	if (!Session.HostDriver())
	{
		State.SkipWithError("this build has no network driver");
		return;
	}
	// The host's own counts are the target, so the client is compared with what really spawned.
	const int32 Planets = CountActors<APlanet>(*Session.Host);
	const int32 Hyperroutes = CountActors<AHyperroute>(*Session.Host);
	bool bJoined = false;
	for (auto _ : State)
	{
		const auto Start = std::chrono::steady_clock::now();
		FMachine& Client = Session.AddClient();
		bJoined = Session.TickUntil(
			[&] { return CountActors<APlanet>(Client) == Planets && CountActors<AHyperroute>(Client) == Hyperroutes; },
			6000);
		State.SetIterationTime(Seconds(std::chrono::steady_clock::now() - Start));
		// Untimed: the client is destroyed and the host ticked, for up to 600 frames, until it has
		// no logged-in connection, so that the next iteration does not join beside the old one.
		// The Client reference is dead from here on.
		Session.Clients.clear();
		Session.TickUntil([&] { return Session.HostDriver()->GetLoggedInConnections().empty(); }, 600);
	}
	if (!bJoined)
	{
		State.SkipWithError("the client did not receive the level");
		return;
	}
	State.SetLabel("goal: < 250 ms, linear");
}
BENCHMARK(BM_JoinMatch)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
