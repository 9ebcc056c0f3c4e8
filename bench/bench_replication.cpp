// Server flush cost and bandwidth of property replication over the in-process transport.
//   BM_FlushOneChangedFloat/N/C: N replicated actors, each with one changed float per flush, to C clients;
//     "per_actor_conn" is the flush time per actor per connection.
//   BM_BytesPerClientPerSecond/N: N idle actors whose one float changes every frame, flushed 30 times a second;
//     "bytes_per_client_s" is what one client is sent per second of play.

#include "engine/framework/GameModeBase.h"
#include "engine/framework/Machine.h"
#include "engine/framework/MapRegistry.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/net/transport/InProcessTransport.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Value is the one property the benchmarks change; Count and Name keep their initial values, so
// each flush meets unchanged properties beside a changed one. A further replicated field needs an
// entry both in GetLifetimeReplicatedProps and in DescribeClass.
class ABenchReplicatedActor : public AActor
{
	DECLARE_CLASS(ABenchReplicatedActor, AActor)
public:
	ABenchReplicatedActor() { SetReplicates(true); }
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override
	{
		Super::GetLifetimeReplicatedProps(OutLifetimeProps);
		DOREPLIFETIME(ABenchReplicatedActor, Value);
		DOREPLIFETIME(ABenchReplicatedActor, Count);
		DOREPLIFETIME(ABenchReplicatedActor, Name);
	}
	float Value = 0.0f;
	int32 Count = 7;
	FString Name = "idle";
};
}

IMPLEMENT_CLASS(ABenchReplicatedActor, "/Game/Bench")

void ABenchReplicatedActor::DescribeClass(TClassBuilder<ABenchReplicatedActor>& Class)
{
	Class.Property("Value", &ABenchReplicatedActor::Value, CPF_Net)
		.Property("Count", &ABenchReplicatedActor::Count, CPF_Net)
		.Property("Name", &ABenchReplicatedActor::Name, CPF_Net);
}

namespace
{
const char* const BenchMap = "/Game/Maps/BenchReplication";
// Runs during static initialisation, so the map is registered before main starts any benchmark.
// The bool exists only to trigger the call.
const bool bMapRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{BenchMap, AGameModeBase::StaticClass(), nullptr});
	return true;
}();

// A listen server with N replicated actors and C logged-in clients, all already holding every actor.
struct FBenchSession
{
	// Declared first and so destroyed last: the machines' transports come from this network, and
	// it has to outlive them. The transport factories also capture this, so a session must not be
	// copied or moved.
	FInProcessNetwork Network;
	std::unique_ptr<FMachine> Host;
	std::vector<std::unique_ptr<FMachine>> Clients;
	std::vector<ABenchReplicatedActor*> Actors;

	// The order matters: the host starts listening before any client travels to it, and the actors
	// are spawned once the host has a world. The ten frames at the end carry logins and first
	// spawns, which keeps that traffic out of the measurements.
	FBenchSession(int32 NumActors, int32 NumClients)
	{
		FMachineSettings HostSettings;
		HostSettings.Name = "bench-host";
		HostSettings.DefaultMap = std::string(BenchMap) + "?listen";
		HostSettings.MakeTransport = [this] { return Network.CreateTransport("server"); };
		Host = std::make_unique<FMachine>(HostSettings);
		Host->GetLog().SetPrintVerbosity(ELogVerbosity::Error);
		Host->Start();
		for (int32 I = 0; I < NumClients; ++I)
		{
			FMachineSettings Settings;
			Settings.Name = "bench-client" + std::to_string(I);
			Settings.DefaultMap = BenchMap;
			// Copied by value into the factory, since Settings is gone after this pass of the
			// loop. Each client gets its own address on the network, such as bench-client0.
			const std::string Address = Settings.Name;
			Settings.MakeTransport = [this, Address] { return Network.CreateTransport(Address); };
			Clients.push_back(std::make_unique<FMachine>(Settings));
			Clients.back()->GetLog().SetPrintVerbosity(ELogVerbosity::Error);
			Clients.back()->Start();
			Clients.back()->ClientTravel("server:7777");
		}
		for (int32 I = 0; I < NumActors; ++I)
		{
			Actors.push_back(Host->GetWorld()->SpawnActor<ABenchReplicatedActor>());
		}
		for (int32 Frame = 0; Frame < 10; ++Frame)
		{
			Host->Tick(1.0f / 30.0f);
			for (const auto& Client : Clients)
			{
				Client->Tick(1.0f / 30.0f);
			}
		}
	}

	void TickAll()
	{
		Host->Tick(1.0f / 30.0f);
		DrainClients();
	}

	// Only the clients' receiving: what is measured is the server's side.
	void DrainClients()
	{
		for (const auto& Client : Clients)
		{
			// A client without a driver is skipped; the benchmarks check the number of logins on
			// the host instead.
			if (UNetDriver* Driver = Client->GetNetDriver())
			{
				Driver->TickDispatch(1.0f / 30.0f);
			}
		}
	}

	void ChangeEveryValue()
	{
		for (ABenchReplicatedActor* Actor : Actors)
		{
			Actor->Value += 1.0f;
		}
	}

	// Needs a running host that has a net driver: the pointer is dereferenced unchecked.
	FNetDriver& HostDriver() { return *static_cast<FNetDriver*>(Host->GetNetDriver()); }
};

void BM_FlushOneChangedFloat(benchmark::State& State)
{
	const int32 NumActors = static_cast<int32>(State.range(0));
	const int32 NumClients = static_cast<int32>(State.range(1));
	FBenchSession Session(NumActors, NumClients);
	if (static_cast<int32>(Session.HostDriver().GetLoggedInConnections().size()) != NumClients)
	{
		State.SkipWithError("the clients did not log in");
		return;
	}
	for (auto _ : State)
	{
		// Only TickFlush is on the clock. Changing the values and letting the clients receive
		// happen while it is paused, in every iteration, so each flush starts with one fresh
		// change per actor.
		State.PauseTiming();
		Session.ChangeEveryValue();
		State.ResumeTiming();
		Session.HostDriver().TickFlush(1.0f / 30.0f);
		State.PauseTiming();
		Session.DrainClients();
		State.ResumeTiming();
	}
	// Flush time divided by actors times clients: 4 ms for 1,000 actors and 8 clients is 4 ms /
	// 8,000 = 0.5 microseconds.
	State.counters["per_actor_conn"] = benchmark::Counter(static_cast<double>(NumActors) * NumClients,
		benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlushOneChangedFloat)
	->Args({1000, 1})
	->Args({1000, 8})
	->Args({10000, 1})
	->Args({10000, 8})
	->Unit(benchmark::kMicrosecond);

void BM_BytesPerClientPerSecond(benchmark::State& State)
{
	const int32 NumActors = static_cast<int32>(State.range(0));
	FBenchSession Session(NumActors, 1);
	const std::vector<UNetConnection*> Connections = Session.HostDriver().GetLoggedInConnections();
	if (Connections.size() != 1)
	{
		State.SkipWithError("the client did not log in");
		return;
	}
	const FConnectionId ToClient = Connections[0]->GetTransportId();
	// Taken after the join, so the difference at the end leaves out the bytes of login and first
	// spawns.
	const uint64 BytesBefore = Session.HostDriver().GetTransport().GetStats(ToClient).BytesSent;
	for (auto _ : State)
	{
		// One second of play at 30 frames and 30 network updates a second.
		for (int32 Frame = 0; Frame < 30; ++Frame)
		{
			Session.ChangeEveryValue();
			Session.TickAll();
		}
	}
	const uint64 Bytes = Session.HostDriver().GetTransport().GetStats(ToClient).BytesSent - BytesBefore;
	// Each iteration plays 30 frames of 1/30 s, so dividing by iterations gives bytes per second
	// of play, whatever the wall time: 3,000,000 bytes over 100 iterations are 30,000.
	State.counters["bytes_per_client_s"] =
		benchmark::Counter(static_cast<double>(Bytes) / static_cast<double>(State.iterations()));
}
BENCHMARK(BM_BytesPerClientPerSecond)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
