/*
 * Runs a host and a client machine in one process and connects them through a real UDP port on the
 * loopback address. The host listens on a port picked at run time, the client travels to it, and
 * both are ticked in turn until a condition holds. Once the client has its own controller, the
 * test follows a property from host to client and then a remote call from client to host.
 */
#include "NetTestClasses.h"

#include "engine/framework/Machine.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
// A UDP port that was free a moment ago.
uint16 FreeUdpPort()
{
	const int Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	// Port 0 lets the system choose a free port; getsockname reads back which one it chose. A
	// failure along the way leaves the result at 0, which the test asserts against.
	Address.sin_port = 0;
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

bool PumpUntil(FMachine& Host, FMachine& Client, const std::function<bool()>& Done)
{
	// Real sockets need real time, hence the sleep: 3000 rounds wait at least three seconds and
	// simulate 3000 / 60 = 50 seconds of game time before giving up.
	for (int32 I = 0; I < 3000 && !Done(); ++I)
	{
		Host.Tick(1.0f / 60.0f);
		Client.Tick(1.0f / 60.0f);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return Done();
}
}

TEST(ENetLoopback, AClientLogsInReceivesValuesAndItsCallsReachTheHost)
{
	const uint16 Port = FreeUdpPort();
	ASSERT_NE(Port, 0);
	FMachineSettings HostSettings;
	HostSettings.Name = "enet-host";
	HostSettings.DefaultMap = std::string(NetTestMap) + "?listen";
	HostSettings.DefaultPort = Port;
	FMachine Host(HostSettings);
	Host.Start();
	ASSERT_NE(Host.GetNetDriver(), nullptr);

	FMachineSettings ClientSettings;
	ClientSettings.Name = "enet-client";
	ClientSettings.DefaultMap = NetTestEntryMap;
	FMachine Client(ClientSettings);
	Client.Start();
	Client.ClientTravel("127.0.0.1:" + std::to_string(Port));

	// Fetched afresh on every use, because the client may have no driver yet while it is still
	// travelling.
	auto ClientDriver = [&] { return static_cast<FNetDriver*>(Client.GetNetDriver()); };
	ASSERT_TRUE(PumpUntil(
		Host, Client, [&] { return ClientDriver() && ClientDriver()->GetClientReplicator()->GetOwnController(); }));

	ANetTestActor* Actor = Host.GetWorld()->SpawnActor<ANetTestActor>();
	// 9.25 has an exact binary form, so the client's copy can be compared with ==.
	Actor->Value = 9.25f;
	const uint32 Id = static_cast<FNetDriver*>(Host.GetNetDriver())->GetObjectMap().GetId(Actor);
	ASSERT_TRUE(PumpUntil(Host, Client, [&] {
		auto* Copy = Cast<ANetTestActor>(ClientDriver()->GetObjectMap().FindActor(Id));
		return Copy && Copy->Value == 9.25f;
	}));

	auto* Own = Cast<ANetTestController>(ClientDriver()->GetClientReplicator()->GetOwnController());
	Own->Server_Say(42);
	auto* Remote = Cast<ANetTestController>(
		static_cast<FNetDriver*>(Host.GetNetDriver())->GetLoggedInConnections().at(0)->GetPlayerController());
	EXPECT_TRUE(PumpUntil(Host, Client, [&] { return Remote->Said == std::vector<int32>{42}; }));
}
