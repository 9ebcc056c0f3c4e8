/*
 * Runs one host or client: it builds the engine objects, drives each frame, and replaces the world
 * on travel. Start must come before the first frame. Travel requests are only stored, and Tick
 * carries them out between receiving from the network and running the world. LoadMap builds a
 * standalone or listening world with a game mode and logs in the local player, while
 * LoadMapAsClient builds one without a game mode. Both go through ReplaceWorld, which takes down
 * the old world and joins the new one to the current driver.
 */
#include "engine/framework/Machine.h"

#include "engine/core/LogContext.h"
#include "engine/framework/Engine.h"
#include "engine/framework/GameInstance.h"
#include "engine/framework/GameModeBase.h"
#include "engine/framework/GameStateBase.h"
#include "engine/framework/MapRegistry.h"
#include "engine/framework/PlayerController.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSettings.h"
#include "engine/net/NetDriver.h"
#include "engine/net/NetDriverFactory.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"

#include <cmath>

namespace
{
FMachineSettings NamedSettings(std::string Name)
{
	FMachineSettings Settings;
	Settings.Name = std::move(Name);
	return Settings;
}
}

FMachine::FMachine(std::string InName) : FMachine(NamedSettings(std::move(InName))) {}

FMachine::FMachine(FMachineSettings InSettings) : Settings(std::move(InSettings)), Log(Settings.Name) {}

FMachine::~FMachine()
{
	// Log output raised while the driver is torn down goes to this machine's log, as several
	// machines share the process.
	FScopedLogContext Scope(Log);
	DropNetDriver();
}

void FMachine::DropNetDriver()
{
	// The world must never point at a driver that is gone: destroying its actors reports to the driver.
	if (World)
	{
		World->SetNetDriver(nullptr);
	}
	NetDriver.reset();
}

int32 FMachine::NextObjectNumber(const UClass* Class)
{
	// A class seen for the first time starts at 0. Counts are not reset on a map change, so
	// numbers are not handed out again.
	return NameCounters[Class]++;
}

void FMachine::Start()
{
	FScopedLogContext Scope(Log);
	Engine = NewObject<UEngine>(*this, nullptr);
	UClass* InstanceClass = Settings.GameInstanceClass ? Settings.GameInstanceClass : UGameInstance::StaticClass();
	GameInstance = NewObject<UGameInstance>(*this, nullptr, InstanceClass);
	// A class that is not a UGameInstance yields no object, so the machine falls back to the
	// engine's class instead of stopping.
	if (!GameInstance)
	{
		Log.Error("{} is not a game instance class; using the engine's", InstanceClass->GetName());
		GameInstance = NewObject<UGameInstance>(*this, nullptr);
	}
	// Runs before the first map is loaded, so GetWorld is still null during Init.
	GameInstance->Init();
	LoadMap(FURL::Parse(FString(Settings.DefaultMap)));
}

void FMachine::Tick(float DeltaSeconds)
{
	FScopedLogContext Scope(Log);
	if (NetDriver)
	{
		NetDriver->TickDispatch(DeltaSeconds);
	}
	// Here no actor is in the middle of its tick, so the world can be replaced. The driver may
	// also change, which is why it is tested again below.
	DoPendingTravel();
	if (World)
	{
		RunLocalPlayerInput(*World, DeltaSeconds);
		World->Tick(DeltaSeconds);
	}
	if (NetDriver)
	{
		NetAccumulator += DeltaSeconds;
		SinceNetFlush += DeltaSeconds;
		// A rate of zero or less gives an interval of 0, which flushes on every frame.
		const float Interval = Settings.NetUpdateRate > 0.0f ? 1.0f / Settings.NetUpdateRate : 0.0f;
		if (NetAccumulator >= Interval)
		{
			// Late frames send once, not once per missed interval.
			NetAccumulator = Interval > 0.0f ? std::fmod(NetAccumulator, Interval) : 0.0f;
			// The flush gets the whole time since the last one. At a rate of 10, a frame of 0.25 s
			// sends once with 0.25 and leaves 0.05 towards the next interval of 0.1.
			NetDriver->TickFlush(SinceNetFlush);
			SinceNetFlush = 0.0f;
		}
		// Done every frame, even when no update was due.
		NetDriver->FlushTransport();
	}
	Objects.CollectGarbage();
}

void FMachine::RunFor(float Seconds, float FrameSeconds)
{
	// Whole frames only, so the run may go past Seconds: 0.1 s in frames of 0.04 takes three
	// frames.
	for (float Elapsed = 0.0f; Elapsed < Seconds; Elapsed += FrameSeconds)
	{
		Tick(FrameSeconds);
	}
}

const std::shared_ptr<const FInputSettings>& FMachine::GetInputSettings()
{
	if (!InputSettings)
	{
		FScopedLogContext Scope(Log);
		// Settings given to the machine win over the project's file. The result is kept for later
		// calls.
		InputSettings = Settings.InputSettings ? Settings.InputSettings : FInputSettings::LoadProjectSettings();
	}
	return InputSettings;
}

void FMachine::ServerTravel(const FString& URL)
{
	// Only stored, because the caller may be an actor of the very world that the travel takes
	// down. A second request before the next frame replaces the first, whichever kind it is.
	PendingTravel = std::make_unique<FURL>(FURL::Parse(URL));
	bPendingTravelIsClient = false;
}

void FMachine::ClientTravel(const FString& URL)
{
	PendingTravel = std::make_unique<FURL>(FURL::Parse(URL));
	bPendingTravelIsClient = true;
}

void FMachine::DoPendingTravel()
{
	if (!PendingTravel)
	{
		return;
	}
	const FURL Url = *PendingTravel;
	// Cleared before the travel runs, so a new request made while the map loads survives until the
	// next frame.
	PendingTravel.reset();
	if (!bPendingTravelIsClient)
	{
		LoadMap(Url);
		return;
	}
	if (Url.Host.IsEmpty())
	{
		Log.Warning("cannot travel to \"{}\": no host", Url.Host);
		return;
	}
	DropNetDriver();
	LeaveNetworkedWorld();
	// Created only after LeaveNetworkedWorld, whose LoadMap drops the current driver.
	NetDriver = CreateNetDriver(*this);
	const uint16 Port = Url.Port > 0 ? static_cast<uint16>(Url.Port) : Settings.DefaultPort;
	if (!NetDriver || !NetDriver->InitConnect(Url.Host, Port))
	{
		Log.Warning("could not connect to {}:{}", Url.Host, Port);
		DropNetDriver();
	}
}

void FMachine::LeaveNetworkedWorld()
{
	// The old session's actors would go on ticking with no network under them, their roles still those of that
	// session: the machine waits for the new host on its own default map instead.
	if (!World || World->GetNetMode() == NM_Standalone)
	{
		return;
	}
	FURL Entry = FURL::Parse(FString(Settings.DefaultMap));
	// Without its options the default map cannot open as a listen server, so the machine waits in
	// a standalone world.
	Entry.Options.clear();
	LoadMap(Entry);
}

void FMachine::ReplaceWorld(const FString& MapName, int32 NetMode)
{
	if (World)
	{
		// The peers learn of the new world from the driver; a Destroy record for each old actor would only race it.
		World->SetNetDriver(nullptr);
		World->CleanupWorld();
		World->MarkPendingKill();
		// The old world may be freed here, so World must not be used until it is assigned just
		// below.
		Objects.CollectGarbage();
	}
	World = NewObject<UWorld>(*this, nullptr, UWorld::StaticClass(), FName(*MapName));
	World->SetMapName(MapName);
	World->SetNetMode(static_cast<ENetMode>(NetMode));
	World->SetNetDriver(NetDriver.get());
	if (NetDriver)
	{
		NetDriver->SetWorld(World);
	}
}

void FMachine::LoadMap(const FURL& Url)
{
	const std::optional<FMapDefinition> Map = FMapRegistry::Get().Find(Url.Map);
	// An unknown map still gets a definition, with no game mode of its own and no level action, so
	// loading goes on with the engine's game mode.
	FMapDefinition Definition = Map ? *Map : FMapDefinition{Url.Map, nullptr, nullptr};
	if (!Map)
	{
		Log.Warning("map {} is not part of the content; loading an empty level", Url.Map);
	}
	const bool bListen = Url.HasOption("listen");
	// A driver that is already a server is kept, so a listen travel changes the map without
	// dropping the connected clients. A client's driver is replaced.
	if (bListen && (!NetDriver || !NetDriver->IsServer()))
	{
		DropNetDriver();
		NetDriver = CreateNetDriver(*this);
		if (!NetDriver || !NetDriver->InitListen(Settings.DefaultPort))
		{
			Log.Error("could not listen on port {}", Settings.DefaultPort);
			// DropNetDriver has already cleared the old world's pointer, so a plain reset is
			// enough. The map then loads as standalone.
			NetDriver.reset();
		}
	}
	else if (!bListen)
	{
		DropNetDriver();
	}
	ReplaceWorld(Definition.GetShortName(), NetDriver ? NM_ListenServer : NM_Standalone);
	World->LevelBeginPlay = Definition.LevelBeginPlay;

	UClass* GameModeClass = Definition.GameModeClass ? Definition.GameModeClass : AGameModeBase::StaticClass();
	AGameModeBase* GameMode =
		World->SpawnActor<AGameModeBase>(GameModeClass, FVector::ZeroVector, FRotator::ZeroRotator);
	if (GameMode)
	{
		// The game mode and game state are set on the world before any login, so whatever a login
		// spawns can find them there.
		World->SetAuthGameMode(GameMode);
		GameMode->InitGameState();
		World->SetGameState(GameMode->GetGameState());
	}
	// The local player logs in before the world begins play, as on the original engine.
	if (Settings.bHasLocalPlayer && GameMode)
	{
		FString Error;
		if (APlayerController* Local = GameMode->Login(nullptr, Error))
		{
			GameMode->PostLogin(Local);
		}
		else
		{
			Log.Warning("the local player could not log in: {}", Error);
		}
	}
	// Last, so that the game state, the local player and the level action are in place when play
	// begins.
	World->BeginPlay();
}

void FMachine::LoadMapAsClient(const FString& MapName)
{
	const std::optional<FMapDefinition> Map = FMapRegistry::Get().Find(MapName);
	// A map missing from this machine's content is still entered, under the name the host sent and
	// with no level action.
	ReplaceWorld(Map ? Map->GetShortName() : MapName, NM_Client);
	World->LevelBeginPlay = Map ? Map->LevelBeginPlay : nullptr;
	World->BeginPlay();
}

APlayerController* FMachine::LoginRemotePlayer(UNetConnection* Connection)
{
	// Only LoadMap sets a game mode, so a machine in a client world turns the login away.
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	if (!GameMode)
	{
		Log.Warning("a client arrived, but this machine runs no game mode");
		return nullptr;
	}
	FString Error;
	APlayerController* Controller = GameMode->Login(Connection, Error);
	if (!Controller)
	{
		Log.Warning("login refused: {}", Error);
		return nullptr;
	}
	GameMode->PostLogin(Controller);
	return Controller;
}

void FMachine::LogoutRemotePlayer(APlayerController* Controller)
{
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	// The controller may already be gone, for example with a replaced world; then there is nothing
	// to log out.
	if (GameMode && IsValid(Controller))
	{
		GameMode->Logout(Controller);
	}
}
