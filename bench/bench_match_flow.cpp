// The turn flow as players meet it.
//   BM_PhaseLatencyENet: a listen server and 8 clients over ENet on loopback, each machine running 60 frames a
//     second in real time; the host ends a phase and "p99_ms" is how long until the last client shows the next.
//   BM_MatchSpeedUp: a host and 3 clients in this process play 20 rounds, every player ready after 2 seconds of
//     each phase; "times_real_time" is played time over wall time, the median of three matches.
#include "BenchSession.h"
#include "engine/net/transport/ENetTransport.h"

#include "game/MousePlayerController.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <unistd.h>

using namespace BenchSession;

namespace
{
AOrvalis_GameState* GameStateOf(const FMachine& Machine)
{
	return Machine.GetWorld() ? Cast<AOrvalis_GameState>(Machine.GetWorld()->GetGameState()) : nullptr;
}

AMousePlayerController* OwnController(const FMachine& Machine)
{
	for (AActor* Actor : Machine.GetWorld() ? Machine.GetWorld()->GetActors() : TArray<AActor*>())
	{
		auto* Controller = Cast<AMousePlayerController>(Actor);
		if (Controller && Controller->IsLocalController() && Controller->MyPlayerState)
		{
			return Controller;
		}
	}
	return nullptr;
}

struct FENetSession
{
	std::unique_ptr<FMachine> Host;
	std::vector<std::unique_ptr<FMachine>> Clients;

	FENetSession(const std::string& Map, int32 NumClients)
	{
		// Away from the default port, which tests of other builds on this machine may hold.
		const uint16 Port = static_cast<uint16>(20000 + ::getpid() % 20000);
		FMachineSettings Settings;
		Settings.Name = "host";
		Settings.DefaultMap = Map + "?listen";
		Settings.DefaultPort = Port;
		// Every client comes from 127.0.0.1: more than the per-address limit a real host keeps.
		Settings.MakeTransport = [NumClients] {
			FENetTransportSettings Transport;
			Transport.MaxConnectionsPerAddress = static_cast<size_t>(NumClients) + 1;
			return std::make_unique<FENetTransport>(Transport);
		};
		Host = std::make_unique<FMachine>(std::move(Settings));
		Host->GetLog().SetPrintVerbosity(ELogVerbosity::Error);
		Host->Start();
		for (int32 Index = 0; Index < NumClients; ++Index)
		{
			FMachineSettings ClientSettings;
			ClientSettings.Name = "client" + std::to_string(Index + 1);
			Clients.push_back(std::make_unique<FMachine>(std::move(ClientSettings)));
			Clients.back()->GetLog().SetPrintVerbosity(ELogVerbosity::Error);
			Clients.back()->Start();
			Clients.back()->ClientTravel(FString("127.0.0.1:") + FString::FromInt(Port));
		}
	}

	// One frame of every machine, paced to 60 a second.
	void RealTimeFrame()
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
		Host->Tick(FrameSeconds);
		for (const auto& Client : Clients)
		{
			Client->Tick(FrameSeconds);
		}
		std::this_thread::sleep_until(Deadline);
	}

	bool EveryClientShows(int32 Phase) const
	{
		return std::all_of(Clients.begin(), Clients.end(), [&](const auto& Client) {
			const AOrvalis_GameState* State = GameStateOf(*Client);
			return State && State->CurrentPhase == Phase;
		});
	}
};

void BM_PhaseLatencyENet(benchmark::State& State)
{
	FENetSession Session(GridMap(3), 8);
	AOrvalis_GameState* HostState = GameStateOf(*Session.Host);
	for (int32 Frame = 0; Frame < 600 &&
		 !(HostState && Session.EveryClientShows(HostState->CurrentPhase) && OwnController(*Session.Clients.back()));
		 ++Frame)
	{
		Session.RealTimeFrame();
		HostState = GameStateOf(*Session.Host);
	}
	if (!HostState || !Session.EveryClientShows(HostState->CurrentPhase))
	{
		State.SkipWithError("the clients did not join over ENet");
		return;
	}
	std::vector<double> LatencyMs;
	for (auto _ : State)
	{
		const int32 Before = HostState->CurrentPhase;
		const auto Start = std::chrono::steady_clock::now();
		HostState->Server_NextPhaseBegin();
		const int32 After = HostState->CurrentPhase;
		for (int32 Frame = 0; Frame < 300 && (After == Before || !Session.EveryClientShows(After)); ++Frame)
		{
			Session.RealTimeFrame();
		}
		const double Elapsed = Seconds(std::chrono::steady_clock::now() - Start);
		State.SetIterationTime(Elapsed);
		LatencyMs.push_back(Elapsed * 1e3);
		// Away from the frame boundary, as a phase ends at any moment of a frame.
		for (int32 Frame = 0; Frame < 3; ++Frame)
		{
			Session.RealTimeFrame();
		}
	}
	State.counters["p50_ms"] = Percentile(LatencyMs, 0.50);
	State.counters["p99_ms"] = Percentile(LatencyMs, 0.99);
	State.SetLabel("goal: p99 <= 35 ms (one net tick + 2 ms)");
}
BENCHMARK(BM_PhaseLatencyENet)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void DeclareEveryoneReady(FListenSession& Session)
{
	std::vector<FMachine*> Machines{Session.Host.get()};
	for (const auto& Client : Session.Clients)
	{
		Machines.push_back(Client.get());
	}
	for (FMachine* Machine : Machines)
	{
		if (AMousePlayerController* Controller = OwnController(*Machine))
		{
			Controller->Server_NextPhase(Controller->MyPlayerState->GetPlayerId(), true);
		}
	}
}

void BM_MatchSpeedUp(benchmark::State& State)
{
	constexpr int32 Rounds = 20;
	constexpr int32 PhasesPerRound = 5;
	constexpr int32 FramesPerPhase = 120;
	std::vector<double> SpeedUps;
	for (auto _ : State)
	{
		const auto Start = std::chrono::steady_clock::now();
		FListenSession Session(GridMap(10));
		if (!Session.HostDriver())
		{
			State.SkipWithError("this build has no network driver");
			return;
		}
		for (int32 Client = 0; Client < 3; ++Client)
		{
			Session.AddClient();
		}
		int32 Frames = 0;
		for (; Frames < 600 &&
			 !std::all_of(
				 Session.Clients.begin(), Session.Clients.end(), [](const auto& C) { return OwnController(*C); });
			 ++Frames)
		{
			Session.Tick();
		}
		for (int32 Phase = 0; Phase < Rounds * PhasesPerRound; ++Phase)
		{
			for (int32 Frame = 0; Frame < FramesPerPhase; ++Frame, ++Frames)
			{
				Session.Tick();
			}
			DeclareEveryoneReady(Session);
		}
		const double Wall = Seconds(std::chrono::steady_clock::now() - Start);
		State.SetIterationTime(Wall);
		SpeedUps.push_back(Frames * FrameSeconds / Wall);
	}
	// The machine is shared, and one match of a few seconds can fall on a busy moment: the middle one of three.
	State.counters["times_real_time"] = Percentile(SpeedUps, 0.5);
	State.SetLabel("median of 3 matches; goal: >= 100x");
}
BENCHMARK(BM_MatchSpeedUp)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
