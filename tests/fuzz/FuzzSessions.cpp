/*
 * Builds a machine on an in-process network and plays fuzz input against it. The constructors
 * bring up machine and peer, then tick so that the peer's poll can pick up the connection id that
 * Play sends on. Play alternates sends with ticks, and each tick runs the machine before it polls
 * the peer. The level variant has no peer: it writes the input to a file and starts a host on the
 * level, so UseContentDir must come before its Play.
 */
#include "FuzzSessions.h"

#include "engine/input/InputSettings.h"

#include <cstdlib>
#include <fstream>

FMachineSettings FuzzSessions::QuietSettings(const char* Name, const char* DefaultMap)
{
	FMachineSettings Settings;
	Settings.Name = Name;
	Settings.DefaultMap = DefaultMap;
	Settings.DefaultPort = Port;
	// No key bindings: the project's input file is not what is fuzzed here.
	Settings.InputSettings = std::make_shared<const FInputSettings>();
	return Settings;
}

void FConversationUnderFuzz::Play(const std::vector<FFuzzMessage>& Messages)
{
	int32 Frames = 0;
	for (const FFuzzMessage& Message : Messages)
	{
		Peer->Send(Connection, Message.Channel, Message.Bytes);
		// The bound is inclusive, so FramesAfter 0 still runs one frame and 2 runs three. Frames
		// counts across the whole input: once it reaches 600, later messages are sent with no
		// frame between them.
		for (int32 Frame = 0; Frame <= Message.FramesAfter && Frames < FuzzSessions::MaxFrames; ++Frame, ++Frames)
		{
			Tick();
		}
	}
	for (int32 Frame = 0; Frame < FuzzSessions::SettleFrames; ++Frame)
	{
		Tick();
	}
}

void FConversationUnderFuzz::PollPeer()
{
	Events.clear();
	Peer->Poll(Events);
	for (const FTransportEvent& Event : Events)
	{
		if (Event.Type == FTransportEvent::EType::Connected)
		{
			Connection = Event.Connection;
		}
	}
}

FServerUnderFuzz::FServerUnderFuzz()
{
	FMachineSettings Settings = FuzzSessions::QuietSettings("host", "/Game/Maps/LevelGeneration?listen");
	Settings.MakeTransport = [this] { return Network.CreateTransport(FuzzSessions::ServerAddress); };
	Host = std::make_unique<FMachine>(std::move(Settings));
	// The host starts first so that it is there when the peer connects.
	Host->Start();
	Peer = Network.CreateTransport("client");
	Peer->Connect(FuzzSessions::ServerAddress, FuzzSessions::Port);
	Tick();
}

// The machine goes before the peer it talks to.
FServerUnderFuzz::~FServerUnderFuzz()
{
	Host.reset();
}

void FServerUnderFuzz::Tick()
{
	Host->Tick(FuzzSessions::FrameSeconds);
	PollPeer();
}

FClientUnderFuzz::FClientUnderFuzz()
{
	Peer = Network.CreateTransport(FuzzSessions::ServerAddress);
	Peer->Listen(FuzzSessions::Port);
	FMachineSettings Settings = FuzzSessions::QuietSettings("client", "/Game/Maps/LevelMainMenu");
	Settings.MakeTransport = [this] { return Network.CreateTransport("client"); };
	Client = std::make_unique<FMachine>(std::move(Settings));
	Client->Start();
	Client->ClientTravel(FString(FuzzSessions::ServerAddress) + ":" + FString::FromInt(FuzzSessions::Port));
	Tick();
	Tick();
}

FClientUnderFuzz::~FClientUnderFuzz()
{
	Client.reset();
}

void FClientUnderFuzz::Tick()
{
	Client->Tick(FuzzSessions::FrameSeconds);
	PollPeer();
}

std::filesystem::path& FLevelUnderFuzz::LevelFilePath()
{
	static std::filesystem::path Path;
	return Path;
}

void FLevelUnderFuzz::UseContentDir(const std::filesystem::path& ContentDir)
{
	std::filesystem::create_directories(ContentDir / "JsonFiles");
	// The final 1 replaces a value already set in the environment.
	setenv("ORVALIS_CONTENT_DIR", ContentDir.c_str(), 1);
	LevelFilePath() = ContentDir / "JsonFiles" / "LevelGeneration.json";
}

void FLevelUnderFuzz::Play(std::span<const uint8> LevelFile)
{
	{
		// The inner block closes the stream, which flushes the bytes before the host starts.
		std::ofstream Out(LevelFilePath(), std::ios::binary | std::ios::trunc);
		Out.write(reinterpret_cast<const char*>(LevelFile.data()), static_cast<std::streamsize>(LevelFile.size()));
	}
	FMachine Host(FuzzSessions::QuietSettings("host", "/Game/Maps/LevelGeneration"));
	Host.Start();
	// 0.2 s at 1/60 s a frame is about twelve frames.
	Host.RunFor(0.2f, FuzzSessions::FrameSeconds);
}
