/*
 * Turns the machine's state into log lines by comparing it with what the previous call saw. The
 * map goes first: a new world clears the remembered players, so those in it are logged as logged
 * in and none of the old ones as left. Players are told apart by controller name.
 */
#include "MachineReport.h"

#include "engine/framework/Machine.h"
#include "engine/framework/PlayerController.h"
#include "engine/framework/PlayerState.h"
#include "engine/world/World.h"

namespace
{
const char* NetModeName(ENetMode Mode)
{
	switch (Mode)
	{
	case NM_Standalone: return "standalone";
	case NM_DedicatedServer: return "dedicated server";
	case NM_ListenServer: return "listen server";
	case NM_Client: return "client";
	}
	return "unknown";
}

// Without a player state the id is left out: "Name, remote" instead of "Name (player 2), remote".
std::string Describe(const APlayerController& Controller)
{
	std::string Text = Controller.GetName().ToStdString();
	if (Controller.PlayerState)
	{
		Text += " (player " + std::to_string(Controller.PlayerState->PlayerId) + ")";
	}
	Text += Controller.IsLocalController() ? ", local" : ", remote";
	return Text;
}
}

void FMachineReport::Update()
{
	ReportMap();
	ReportPlayers();
}

void FMachineReport::ReportMap()
{
	UWorld* World = Machine.GetWorld();
	const bool bHasNetDriver = Machine.GetNetDriver() != nullptr;
	// Compares serial numbers, not map names, so a new world on the same map can be reported too.
	if (World && World->GetSerialNumber() != LastWorldSerial)
	{
		Machine.GetLog().Log("map {} loaded ({}{})", World->GetMapName(), NetModeName(World->GetNetMode()),
			World->GetNetMode() == NM_ListenServer ? ", port " + std::to_string(Machine.GetSettings().DefaultPort)
												   : std::string());
		LastPlayers.clear();
	}
	// Driver changes are told only in a standalone world; in other net modes they are just
	// remembered.
	if (bHasNetDriver != bLastHadNetDriver && World && World->GetNetMode() == NM_Standalone)
	{
		Machine.GetLog().Log("{}", bHasNetDriver ? "connecting to the host" : "the network connection is closed");
	}
	LastWorldSerial = World ? World->GetSerialNumber() : 0;
	bLastHadNetDriver = bHasNetDriver;
}

void FMachineReport::ReportPlayers()
{
	UWorld* World = Machine.GetWorld();
	std::set<std::string> Players;
	// No world gives an empty list, so everyone remembered is logged as left.
	for (AActor* Actor : World ? World->GetActors() : TArray<AActor*>())
	{
		if (const APlayerController* Controller = Cast<APlayerController>(Actor); IsValid(Controller))
		{
			const std::string Name = Controller->GetName().ToStdString();
			Players.insert(Name);
			if (!LastPlayers.contains(Name))
			{
				Machine.GetLog().Log("player logged in: {}", Describe(*Controller));
			}
		}
	}
	for (const std::string& Player : LastPlayers)
	{
		if (!Players.contains(Player))
		{
			Machine.GetLog().Log("player left: {}", Player);
		}
	}
	LastPlayers = std::move(Players);
}
