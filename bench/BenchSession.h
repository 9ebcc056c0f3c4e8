#pragma once

// Shared by the benchmarks that measure the goals: a generated level of planets, units idling around them,
// and a listen server with clients, all machines in this process.

#include "content/BP_Hyperroute.h"
#include "content/BP_OrvalisGameMode.h"
#include "content/BP_Planet.h"
#include "content/BP_Units.h"
#include "engine/framework/Machine.h"
#include "engine/framework/MapRegistry.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/net/transport/InProcessTransport.h"
#include "engine/world/World.h"
#include "game/Orvalis_GameMode.h"
#include "game/Unit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BenchSession
{
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr float PlanetSpacing = 3000.0f;

inline double Seconds(std::chrono::steady_clock::duration Duration)
{
	return std::chrono::duration<double>(Duration).count();
}

// The value below which the given fraction of the samples lie.
inline double Percentile(std::vector<double> Samples, double Fraction)
{
	if (Samples.empty())
	{
		return 0.0;
	}
	std::sort(Samples.begin(), Samples.end());
	const size_t Index =
		std::min(Samples.size() - 1, static_cast<size_t>(Fraction * static_cast<double>(Samples.size())));
	return Samples[Index];
}

// A square grid of Side x Side planets, each linked to its right and lower neighbours, by the game's level generation.
inline void FillGridLevel(AOrvalis_GameMode& GameMode, int32 Side)
{
	GameMode.PlanetsToBeSpawned.Empty();
	GameMode.Hyperroutes.Empty();
	for (int32 Row = 0; Row < Side; ++Row)
	{
		for (int32 Column = 0; Column < Side; ++Column)
		{
			const int32 Id = Row * Side + Column;
			GameMode.PlanetsToBeSpawned.Add(Id,
				FPlanetToBeSpawned{FVector(Column * PlanetSpacing, Row * PlanetSpacing, 0.0f), "Rock", "Thin", 1.0f});
			if (Column + 1 < Side)
			{
				GameMode.Hyperroutes.Add(FString::FromInt(Id + 1) + ":" + FString::FromInt(Id + 2));
			}
			if (Row + 1 < Side)
			{
				GameMode.Hyperroutes.Add(FString::FromInt(Id + 1) + ":" + FString::FromInt(Id + 1 + Side));
			}
		}
	}
}

// A map of the content's game mode whose level is a grid; registered once per name.
inline std::string GridMap(int32 Side)
{
	const std::string Name = "/Game/Maps/BenchGrid" + std::to_string(Side);
	if (!FMapRegistry::Get().Find(Name))
	{
		FMapRegistry::Get().Register(
			FMapDefinition{Name, ABP_OrvalisGameMode::StaticClass(), [Side](UWorld& World) {
							   if (auto* GameMode = Cast<AOrvalis_GameMode>(World.GetAuthGameMode()))
							   {
								   FillGridLevel(*GameMode, Side);
								   GameMode->GenerateLevel();
							   }
						   }});
	}
	return Name;
}

// Units spread around each planet inside its atmosphere, idling by the game's rules.
inline void SpawnIdlingUnits(UWorld& World, int32 UnitsPerPlanet)
{
	TArray<APlanet*> Planets;
	for (AActor* Actor : World.GetActors())
	{
		if (auto* Planet = Cast<APlanet>(Actor))
		{
			Planets.Add(Planet);
		}
	}
	for (APlanet* Planet : Planets)
	{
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

template <class T>
int32 CountActors(const FMachine& Machine)
{
	int32 Count = 0;
	if (UWorld* World = Machine.GetWorld())
	{
		for (AActor* Actor : World->GetActors())
		{
			Count += Actor->IsA<T>() ? 1 : 0;
		}
	}
	return Count;
}

// A listen server on a map and clients over the in-process transport.
struct FListenSession
{
	FInProcessNetwork Network;
	std::unique_ptr<FMachine> Host;
	std::vector<std::unique_ptr<FMachine>> Clients;

	// BytesPerSecondPerClient: the host's bandwidth budget per client; 0 keeps the default.
	explicit FListenSession(const std::string& Map, int32 BytesPerSecondPerClient = 0)
	{
		FMachineSettings Settings;
		Settings.Name = "host";
		Settings.DefaultMap = Map + "?listen";
		if (BytesPerSecondPerClient > 0)
		{
			Settings.NetBytesPerSecondPerClient = BytesPerSecondPerClient;
		}
		Settings.MakeTransport = [this] { return Network.CreateTransport("server"); };
		Host = std::make_unique<FMachine>(std::move(Settings));
		Host->GetLog().SetPrintVerbosity(ELogVerbosity::Error);
		Host->Start();
	}

	FMachine& AddClient()
	{
		FMachineSettings Settings;
		Settings.Name = "client" + std::to_string(Clients.size() + 1);
		const std::string Address = Settings.Name;
		Settings.MakeTransport = [this, Address] { return Network.CreateTransport(Address); };
		Clients.push_back(std::make_unique<FMachine>(std::move(Settings)));
		FMachine& Client = *Clients.back();
		Client.GetLog().SetPrintVerbosity(ELogVerbosity::Error);
		Client.Start();
		Client.ClientTravel(FString("server:") + FString::FromInt(Host->GetSettings().DefaultPort));
		return Client;
	}

	FNetDriver* HostDriver() const { return static_cast<FNetDriver*>(Host->GetNetDriver()); }

	void TickClients()
	{
		for (const auto& Client : Clients)
		{
			Client->Tick(FrameSeconds);
		}
	}

	void Tick()
	{
		Host->Tick(FrameSeconds);
		TickClients();
	}

	bool TickUntil(const std::function<bool()>& Done, int32 MaxFrames)
	{
		for (int32 Frame = 0; Frame < MaxFrames; ++Frame)
		{
			if (Done())
			{
				return true;
			}
			Tick();
		}
		return Done();
	}

	// Bytes the host has sent to its first logged-in connection.
	uint64 BytesSentToFirstClient() const { return StatsOfFirstClient().BytesSent; }
	uint64 MessagesSentToFirstClient() const { return StatsOfFirstClient().MessagesSent; }
	FTransportStats StatsOfFirstClient() const
	{
		const std::vector<UNetConnection*> Connections = HostDriver()->GetLoggedInConnections();
		return Connections.empty() ? FTransportStats{}
								   : HostDriver()->GetTransport().GetStats(Connections[0]->GetTransportId());
	}
};
}
