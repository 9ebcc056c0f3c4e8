#pragma once

#include "NetTestClasses.h"

#include "engine/framework/Machine.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/net/RemoteFunctionTable.h"
#include "engine/net/transport/InProcessTransport.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The id the wire gives the class's remote function; for a name the class cannot be called by, the first id
// it does not have.
inline uint32 RemoteFunctionId(const UClass& Class, const char* Name)
{
	FRemoteFunctionTable Table;
	uint32 Id = 0;
	for (const UFunction* Function = nullptr; (Function = Table.Find(Class, Id)) != nullptr; ++Id)
	{
		if (Function->GetName() == FName(Name))
		{
			return Id;
		}
	}
	return Id;
}

// A listen server and its clients in one process, over one deterministic in-process network, pumped frame by
// frame.
class FNetFixture : public ::testing::Test
{
protected:
	static constexpr uint16 Port = 7777;
	static constexpr float Frame = 1.0f / 60.0f;

	// Call before StartHost to change the network.
	void UseNetwork(const FInProcessNetworkSettings& Settings)
	{
		Network = std::make_unique<FInProcessNetwork>(Settings);
	}

	FMachine& StartHost()
	{
		FMachineSettings Settings;
		Settings.Name = "host";
		Settings.DefaultMap = std::string(NetTestMap) + "?listen";
		Settings.DefaultPort = Port;
		Settings.NetUpdateRate = HostNetUpdateRate;
		Settings.NetFlushWorkers = HostFlushWorkers;
		Settings.MakeTransport = [this] {
			std::unique_ptr<INetTransport> Transport = Network->CreateTransport("server");
			return WrapHostTransport ? WrapHostTransport(std::move(Transport)) : std::move(Transport);
		};
		if (HostBytesPerSecondPerClient > 0)
		{
			Settings.NetBytesPerSecondPerClient = HostBytesPerSecondPerClient;
		}
		Host = std::make_unique<FMachine>(Settings);
		Host->Start();
		return *Host;
	}

	// A client that travels to the host; it has logged in once Pump has run a few frames.
	FMachine& AddClient()
	{
		FMachineSettings Settings;
		Settings.Name = "client" + std::to_string(Clients.size() + 1);
		Settings.DefaultMap = NetTestEntryMap;
		Settings.NetUpdateRate = 60.0f;
		const std::string Address = Settings.Name;
		Settings.MakeTransport = [this, Address] { return Network->CreateTransport(Address); };
		Clients.push_back(std::make_unique<FMachine>(Settings));
		Clients.back()->Start();
		Clients.back()->ClientTravel("server:7777");
		return *Clients.back();
	}

	void Pump(int32 Frames = 8)
	{
		for (int32 I = 0; I < Frames; ++I)
		{
			if (Host)
			{
				Host->Tick(Frame);
			}
			for (const auto& Client : Clients)
			{
				if (Client)
				{
					Client->Tick(Frame);
				}
			}
		}
	}

	static FNetDriver* DriverOf(FMachine& Machine) { return static_cast<FNetDriver*>(Machine.GetNetDriver()); }

	template <class T>
	static std::vector<T*> ActorsOf(FMachine& Machine)
	{
		std::vector<T*> Out;
		for (AActor* Actor : Machine.GetWorld()->GetActors())
		{
			if (T* Typed = Cast<T>(Actor))
			{
				Out.push_back(Typed);
			}
		}
		return Out;
	}

	// The client's copy of a server actor: same network id.
	template <class T>
	static T* CopyOf(FMachine& Client, FMachine& Server, const AActor* Original)
	{
		const uint32 Id = DriverOf(Server)->GetObjectMap().GetId(Original);
		return Cast<T>(DriverOf(Client)->GetObjectMap().FindActor(Id));
	}

	static ANetTestController* OwnController(FMachine& Client)
	{
		return Cast<ANetTestController>(DriverOf(Client)->GetClientReplicator()->GetOwnController());
	}

	// The server's controller of a client.
	ANetTestController* ServerControllerOf(FMachine& Client)
	{
		const ANetTestController* Own = OwnController(Client);
		for (ANetTestController* Controller : ActorsOf<ANetTestController>(*Host))
		{
			if (DriverOf(*Host)->GetObjectMap().GetId(Controller) == DriverOf(Client)->GetObjectMap().GetId(Own))
			{
				return Controller;
			}
		}
		return nullptr;
	}

	ANetTestActor* SpawnOnHost() { return Host->GetWorld()->SpawnActor<ANetTestActor>(); }

	// Raw bytes from a client to the server, as a hostile client could send them.
	void SendRaw(FMachine& Client, std::vector<uint8> Bytes, ENetChannel Channel = ENetChannel::Reliable)
	{
		FNetDriver* Driver = DriverOf(Client);
		Driver->GetTransport().Send(Driver->GetServerConnection()->GetTransportId(), Channel, Bytes);
	}

	std::unique_ptr<FInProcessNetwork> Network = std::make_unique<FInProcessNetwork>();
	// Set before StartHost to change the host's bandwidth budget per client; 0 keeps the default.
	int32 HostBytesPerSecondPerClient = 0;
	float HostNetUpdateRate = 60.0f;
	int32 HostFlushWorkers = FMachineSettings{}.NetFlushWorkers;
	// Set before StartHost to put something between the host and its transport.
	std::function<std::unique_ptr<INetTransport>(std::unique_ptr<INetTransport>)> WrapHostTransport;
	std::unique_ptr<FMachine> Host;
	std::vector<std::unique_ptr<FMachine>> Clients;
};
