// Round trip of one reliable server call and the reliable multicast it answers with, between a host machine and
// a client machine over ENet on loopback, both pumped from this thread without sleeping.

#include "engine/framework/GameModeBase.h"
#include "engine/framework/Machine.h"
#include "engine/framework/MapRegistry.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace
{
// Carries one round trip: the client calls Server_Ping on its copy, the host runs the
// implementation and answers with the Net_Pong multicast, and that stores the number in LastPong,
// where the benchmark looks for it.
class ABenchPingActor : public AActor
{
	DECLARE_CLASS(ABenchPingActor, AActor)
public:
	ABenchPingActor() { SetReplicates(true); }
	void Server_Ping(int32 N) { ProcessEventByName(FName("Server_Ping"), N); }
	void Server_Ping_Implementation(int32 N) { ProcessEventByName(FName("Net_Pong"), N); }
	void Net_Pong_Implementation(int32 N) { LastPong = N; }
	// Starts at -1, which no ping uses: the first one sent is 1.
	int32 LastPong = -1;
};
}

IMPLEMENT_CLASS(ABenchPingActor, "/Game/Bench")

void ABenchPingActor::DescribeClass(TClassBuilder<ABenchPingActor>& Class)
{
	constexpr bool (ABenchPingActor::*NoCheck)(int32) = nullptr;
	// The names must match those given to ProcessEventByName above, as the calls are made by name.
	Class
		.RemoteCall("Server_Ping", &ABenchPingActor::Server_Ping_Implementation, FUNC_NetServer | FUNC_NetReliable,
			NoCheck, {"N"})
		.RemoteCall("Net_Pong", &ABenchPingActor::Net_Pong_Implementation, FUNC_NetMulticast | FUNC_NetReliable,
			NoCheck, {"N"});
}

namespace
{
const char* const BenchMap = "/Game/Maps/BenchRpc";
const bool bMapRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{BenchMap, AGameModeBase::StaticClass(), nullptr});
	return true;
}();

// Binds to port 0, for which the system picks a free port, and reads the choice back with
// getsockname. The socket is closed again so that the host can bind the port itself. Returns 0 if
// any step fails.
uint16 FreeUdpPort()
{
	const int Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t Length = sizeof(Address);
	uint16 Port = 0;
	if (Socket >= 0 && ::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0 &&
		::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
	{
		Port = ntohs(Address.sin_port);
	}
	if (Socket >= 0)
	{
		::close(Socket);
	}
	return Port;
}

// Checks Done before each frame, so a condition that already holds costs no tick. The limit is
// five seconds of wall time, while the machines advance by 1/60 s per frame however fast the loop
// runs.
bool PumpUntil(FMachine& Host, FMachine& Client, const std::function<bool()>& Done)
{
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (!Done())
	{
		if (std::chrono::steady_clock::now() > Deadline)
		{
			return false;
		}
		Host.Tick(1.0f / 60.0f);
		Client.Tick(1.0f / 60.0f);
	}
	return true;
}

void BM_ReliableServerCallAndMulticastAnswer(benchmark::State& State)
{
	const uint16 Port = FreeUdpPort();
	FMachineSettings HostSettings;
	HostSettings.Name = "bench-host";
	HostSettings.DefaultMap = std::string(BenchMap) + "?listen";
	HostSettings.DefaultPort = Port;
	FMachine Host(HostSettings);
	Host.GetLog().SetPrintVerbosity(ELogVerbosity::Error);
	Host.Start();
	FMachineSettings ClientSettings;
	ClientSettings.Name = "bench-client";
	ClientSettings.DefaultMap = BenchMap;
	FMachine Client(ClientSettings);
	Client.GetLog().SetPrintVerbosity(ELogVerbosity::Error);
	Client.Start();
	Client.ClientTravel("127.0.0.1:" + std::to_string(Port));

	auto* HostDriver = static_cast<FNetDriver*>(Host.GetNetDriver());
	// Looked up at each use, so no driver pointer is kept across the client's travel.
	auto ClientDriver = [&] { return static_cast<FNetDriver*>(Client.GetNetDriver()); };
	if (!HostDriver || !PumpUntil(Host, Client, [&] { return !HostDriver->GetLoggedInConnections().empty(); }))
	{
		State.SkipWithError("the client did not log in");
		return;
	}
	ABenchPingActor* Actor = Host.GetWorld()->SpawnActor<ABenchPingActor>();
	// As in Unreal, a client's server call needs an actor that its own connection owns. The wait
	// below therefore asks for the copy's owner too, not just the copy.
	Actor->SetOwner(HostDriver->GetLoggedInConnections()[0]->GetPlayerController());
	// The network id is what both machines share: the host's id finds the client's copy.
	const uint32 Id = HostDriver->GetObjectMap().GetId(Actor);
	ABenchPingActor* Copy = nullptr;
	if (!PumpUntil(Host, Client, [&] {
			Copy = Cast<ABenchPingActor>(ClientDriver()->GetObjectMap().FindActor(Id));
			return Copy && Copy->GetOwner();
		}))
	{
		State.SkipWithError("the actor did not reach the client");
		return;
	}
	int32 Sequence = 0;
	for (auto _ : State)
	{
		// A new number each time, so an earlier answer cannot end the wait. The time includes
		// every tick of both machines until the answer arrives.
		Copy->Server_Ping(++Sequence);
		if (!PumpUntil(Host, Client, [&] { return Copy->LastPong == Sequence; }))
		{
			State.SkipWithError("no answer within five seconds");
			return;
		}
	}
}
BENCHMARK(BM_ReliableServerCallAndMulticastAnswer)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
