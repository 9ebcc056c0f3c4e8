#pragma once

// Machines for game tests: a host that plays a map, alone or listening, and clients that join it over a
// deterministic in-process network, all pumped frame by frame in one process.

#include "engine/framework/GameplayStatics.h"
#include "engine/framework/Machine.h"
#include "engine/net/NetDriver.h"
#include "engine/net/transport/InProcessTransport.h"
#include "engine/world/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FGameTestSession
{
public:
	static constexpr float FrameSeconds = 1.0f / 60.0f;
	static constexpr const char* HostAddress = "server";

	explicit FGameTestSession(const FInProcessNetworkSettings& NetworkSettings = {}) : Network(NetworkSettings) {}

	// The host loads the map at start; "?listen" in MapUrl makes it a listen server.
	FMachine& StartHost(const std::string& MapUrl)
	{
		FMachineSettings Settings;
		Settings.Name = "host";
		Settings.DefaultMap = MapUrl;
		Settings.MakeTransport = [this] { return Network.CreateTransport(HostAddress); };
		Host = std::make_unique<FMachine>(std::move(Settings));
		Host->Start();
		return *Host;
	}

	FMachine& GetHost() { return *Host; }
	bool IsHostListening() const { return Host && Host->GetNetDriver() != nullptr; }

	// A client that starts on the menu and travels to the host; pump until it has logged in.
	FMachine& AddClient()
	{
		const std::string Name = "client" + std::to_string(Clients.size() + 1);
		FMachineSettings Settings;
		Settings.Name = Name;
		Settings.DefaultMap = "/Game/Maps/LevelMainMenu";
		Settings.MakeTransport = [this, Name] { return Network.CreateTransport(Name); };
		Clients.push_back(std::make_unique<FMachine>(std::move(Settings)));
		FMachine& Client = *Clients.back();
		Client.Start();
		Client.ClientTravel(FString(HostAddress) + ":" + FString::FromInt(Host->GetSettings().DefaultPort));
		return Client;
	}

	FMachine& GetClient(size_t Index) { return *Clients[Index]; }
	// The client's machine goes away as a killed process would: its connection drops; the others go on.
	void DropClient(size_t Index) { Clients[Index].reset(); }
	size_t NumClients() const { return Clients.size(); }

	void Pump(int32 Frames = 1)
	{
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			Host->Tick(FrameSeconds);
			for (const std::unique_ptr<FMachine>& Client : Clients)
			{
				if (Client)
				{
					Client->Tick(FrameSeconds);
				}
			}
		}
	}

	// Pumps until Done holds; false when it does not within MaxFrames.
	bool PumpUntil(const std::function<bool()>& Done, int32 MaxFrames = 600)
	{
		for (int32 Frame = 0; Frame < MaxFrames; ++Frame)
		{
			if (Done())
			{
				return true;
			}
			Pump();
		}
		return Done();
	}

private:
	// Declared first: it must outlive the machines' transports.
	FInProcessNetwork Network;
	std::unique_ptr<FMachine> Host;
	std::vector<std::unique_ptr<FMachine>> Clients;
};

// The machine's game state, game mode or first player controller, as the class the test expects (null otherwise).
template <class T>
T* GameStateOf(FMachine& Machine)
{
	return Machine.GetWorld() ? Cast<T>(Machine.GetWorld()->GetGameState()) : nullptr;
}

template <class T>
T* GameModeOf(FMachine& Machine)
{
	return Machine.GetWorld() ? Cast<T>(Machine.GetWorld()->GetAuthGameMode()) : nullptr;
}

template <class T>
T* FirstPlayerControllerOf(FMachine& Machine)
{
	return Machine.GetWorld() ? Cast<T>(UGameplayStatics::GetPlayerController(Machine.GetWorld(), 0)) : nullptr;
}
