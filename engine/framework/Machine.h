#pragma once

#include "engine/core/Log.h"
#include "engine/framework/PlayerControllerList.h"
#include "engine/math/CrtRandom.h"
#include "engine/object/ObjectStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class APlayerController;
class FInputSettings;
class FName;
class INetTransport;
class UClass;
class UEngine;
class UGameInstance;
class UNetConnection;
class UNetDriver;
class UWorld;
class FString;
struct FURL;

struct FMachineSettings
{
	std::string Name = "machine";
	// UGameInstance or a subclass; none means UGameInstance.
	UClass* GameInstanceClass = nullptr;
	// The map loaded at start, standalone.
	std::string DefaultMap = "/Game/Maps/LevelMainMenu";
	// A machine without a local player is a dedicated server.
	bool bHasLocalPlayer = true;
	// Network updates per second.
	float NetUpdateRate = 30.0f;
	// What a server sends one client per second, at most, besides spawns, destroys and reliable calls.
	int32 NetBytesPerSecondPerClient = 15000;
	// Threads that help a server's large net flush besides the machine's own: -1 for as many as the hardware
	// allows (at most 3), 0 for none. What is sent is the same whatever the number.
	int32 NetFlushWorkers = -1;
	uint16 DefaultPort = 7777;
	// The transport for this machine's network driver; none means ENet over UDP.
	std::function<std::unique_ptr<INetTransport>()> MakeTransport;
	// The key bindings of this machine's players; none means the project's Config/Input.json, read on first use.
	std::shared_ptr<const FInputSettings> InputSettings;
};

// One machine: a host or a client, with its own engine object, game instance, world, network driver, objects, log
// and C runtime generator. Several run side by side in one process; nothing is shared between them but the
// immutable registries of types and maps.
class FMachine
{
public:
	explicit FMachine(std::string InName);
	explicit FMachine(FMachineSettings InSettings);
	FMachine(const FMachine&) = delete;
	FMachine& operator=(const FMachine&) = delete;
	~FMachine();

	const std::string& GetName() const { return Settings.Name; }
	const FMachineSettings& GetSettings() const { return Settings; }
	FEngineLog& GetLog() { return Log; }
	FCrtRandom& GetRandom() { return Random; }
	FObjectStore& GetObjects() { return Objects; }
	UEngine* GetEngine() const { return Engine; }
	UGameInstance* GetGameInstance() const { return GameInstance; }
	UWorld* GetWorld() const { return World; }
	UNetDriver* GetNetDriver() const { return NetDriver.get(); }
	FPlayerControllerList& GetPlayerControllers() { return PlayerControllers; }
	const std::shared_ptr<const FInputSettings>& GetInputSettings();

	// Creates the engine object and the game instance, runs its initialisation and loads the default map.
	void Start();
	// One frame: network receive, pending travel, the local players' input, the world's frame, network send at its
	// rate, garbage collection.
	void Tick(float DeltaSeconds);
	// Runs frames of FrameSeconds until Seconds of game time have passed.
	void RunFor(float Seconds, float FrameSeconds = 1.0f / 60.0f);

	// Travel as a server to "/Game/Maps/Name[?listen]": carried out at the start of the next frame.
	void ServerTravel(const FString& URL);
	// Travel as a client to "host[:port][?options]": connects, and loads the host's map once it answers.
	void ClientTravel(const FString& URL);
	bool HasPendingTravel() const { return PendingTravel != nullptr; }

	// Network driver use: the host told this client which map it plays.
	void LoadMapAsClient(const FString& MapName);
	// Network driver use: a client finished loading; logs him in on this server.
	APlayerController* LoginRemotePlayer(UNetConnection* Connection);
	// Network driver use: a client left; logs him out.
	void LogoutRemotePlayer(APlayerController* Controller);

	// The count per class that names new objects after their class: "PlayerController_3" (UObject::GetName).
	int32 NextObjectNumber(const UClass* Class);

private:
	void DoPendingTravel();
	void DropNetDriver();
	void LeaveNetworkedWorld();
	void LoadMap(const FURL& Url);
	void ReplaceWorld(const FString& MapName, int32 NetMode);

	FMachineSettings Settings;
	FEngineLog Log;
	FCrtRandom Random;
	std::unordered_map<const UClass*, int32> NameCounters;
	FObjectStore Objects;
	// After the objects: it goes first, and never outlives what it replicates.
	std::unique_ptr<UNetDriver> NetDriver;
	UEngine* Engine = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	std::unique_ptr<FURL> PendingTravel;
	bool bPendingTravelIsClient = false;
	float NetAccumulator = 0.0f;
	// The flush's clock: the time since the last flush, which spans several frames when frames outpace the net rate.
	float SinceNetFlush = 0.0f;
	std::shared_ptr<const FInputSettings> InputSettings;
	FPlayerControllerList PlayerControllers;
};
