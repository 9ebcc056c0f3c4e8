// The server's frame and what it sends: a 10 x 10 planet grid of the content's game mode, units idling by the
// game's rules, 8 clients over the in-process transport (the clients' own frames are not counted).
//   BM_ServerFrame/U: U units in all; "p50_ms", "p99_ms" of the host's frame, "bytes_per_client_s" to one client.
//   BM_QuietMapBandwidth: the same grid without units: what an idle map costs each client per second.
//   BM_HostMemoryPerConnection: 10,000 replicated actors; what the host keeps for one more connection.
#include "BenchSession.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace BenchSession;

namespace
{
constexpr int32 GridSide = 10;
constexpr int32 NumClients = 8;

// A session whose clients all hold every unit before anything is measured.
std::unique_ptr<FListenSession> StartIdlingSession(int32 Units, size_t Clients = NumClients)
{
	auto Session = std::make_unique<FListenSession>(GridMap(GridSide));
	if (!Session->HostDriver())
	{
		return nullptr;
	}
	for (size_t Client = 0; Client < Clients; ++Client)
	{
		Session->AddClient();
	}
	if (!Session->TickUntil([&] { return Session->HostDriver()->GetLoggedInConnections().size() == Clients; }, 600))
	{
		return nullptr;
	}
	SpawnIdlingUnits(*Session->Host->GetWorld(), Units / (GridSide * GridSide));
	const bool bJoined = Session->TickUntil(
		[&] {
			return std::all_of(Session->Clients.begin(), Session->Clients.end(),
				[&](const auto& Client) { return CountActors<AUnit>(*Client) >= Units; });
		},
		3000);
	return bJoined ? std::move(Session) : nullptr;
}

void BM_ServerFrame(benchmark::State& State)
{
	const int32 Units = static_cast<int32>(State.range(0));
	std::unique_ptr<FListenSession> Session = StartIdlingSession(Units);
	if (!Session)
	{
		State.SkipWithError("the clients did not receive every unit");
		return;
	}
	// A second of play first, as for the quiet map: the frames right after the join still carry its tail (the
	// clients' acknowledgements, the first updates of every unit) and say nothing of a match that runs.
	Session->TickUntil([] { return false; }, 60);
	std::vector<double> FrameMs;
	const uint64 BytesBefore = Session->BytesSentToFirstClient();
	for (auto _ : State)
	{
		const auto Start = std::chrono::steady_clock::now();
		Session->Host->Tick(FrameSeconds);
		const double Elapsed = Seconds(std::chrono::steady_clock::now() - Start);
		State.SetIterationTime(Elapsed);
		FrameMs.push_back(Elapsed * 1e3);
		Session->TickClients();
	}
	const double PlayedSeconds = static_cast<double>(State.iterations()) * FrameSeconds;
	State.counters["p50_ms"] = Percentile(FrameMs, 0.50);
	State.counters["p99_ms"] = Percentile(FrameMs, 0.99);
	State.counters["bytes_per_client_s"] =
		static_cast<double>(Session->BytesSentToFirstClient() - BytesBefore) / PlayedSeconds;
	State.SetLabel("goal: p99 <= 2 ms; 10k/1k <= 11; bytes within a 15,000 B/s budget");
}
BENCHMARK(BM_ServerFrame)->Arg(1000)->Iterations(240)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerFrame)->Arg(10000)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuietMapBandwidth(benchmark::State& State)
{
	std::unique_ptr<FListenSession> Session = StartIdlingSession(0);
	if (!Session)
	{
		State.SkipWithError("the clients did not log in");
		return;
	}
	Session->TickUntil([] { return false; }, 60);
	const uint64 BytesBefore = Session->BytesSentToFirstClient();
	for (auto _ : State)
	{
		Session->Tick();
	}
	const double PlayedSeconds = static_cast<double>(State.iterations()) * FrameSeconds;
	State.counters["bytes_per_client_s"] =
		static_cast<double>(Session->BytesSentToFirstClient() - BytesBefore) / PlayedSeconds;
	State.SetLabel("goal: within the 15,000 B/s budget");
}
BENCHMARK(BM_QuietMapBandwidth)->Iterations(120)->Unit(benchmark::kMillisecond);

size_t HeapInUse()
{
	malloc_trim(0);
	// Blocks above the mmap threshold (large buffers and arrays) are not in uordblks: without hblkhd they would be
	// left out of the share.
	const struct mallinfo2 Info = mallinfo2();
	return Info.uordblks + Info.hblkhd;
}

// The client's own memory is taken out by destroying it before the host has heard that it left: what is then
// freed when the host drops the connection is the host's share.
void BM_HostMemoryPerConnection(benchmark::State& State)
{
	constexpr int32 Actors = 10000;
	double PerConnection = 0.0;
	for (auto _ : State)
	{
		std::unique_ptr<FListenSession> Session = StartIdlingSession(Actors, 2);
		if (!Session)
		{
			State.SkipWithError("the clients did not receive every unit");
			return;
		}
		// A second of play first: the clients acknowledge the join's spawns and the host's per-flush buffers reach
		// their working size, so that neither is counted as the connection's.
		Session->TickUntil([] { return false; }, 60);
		Session->Clients.pop_back();
		const size_t WithConnection = HeapInUse();
		Session->TickUntil([&] { return Session->HostDriver()->GetLoggedInConnections().size() < 2; }, 600);
		Session->Host->Tick(FrameSeconds);
		const size_t WithoutConnection = HeapInUse();
		PerConnection = static_cast<double>(WithConnection) - static_cast<double>(WithoutConnection);
	}
	State.counters["host_MB_per_connection"] = PerConnection / (1024.0 * 1024.0);
	State.SetLabel("goal: <= 1 MB");
}
BENCHMARK(BM_HostMemoryPerConnection)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
