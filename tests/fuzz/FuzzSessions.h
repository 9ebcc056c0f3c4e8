#pragma once

// The machines a fuzz input is played against, made afresh for every input so that a finding replays alike. The
// peer on the other side is a bare transport that says whatever the input says.

#include "FuzzMessages.h"

#include "engine/framework/Machine.h"
#include "engine/net/transport/InProcessTransport.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace FuzzSessions
{
inline constexpr const char* ServerAddress = "server";
inline constexpr uint16 Port = 7777;
inline constexpr float FrameSeconds = 1.0f / 60.0f;
// Frames after the last message, so that what it set off (replies, short timers) runs too.
inline constexpr int32 SettleFrames = 12;
// An input asks for at most this many frames in all, so that one run stays short.
inline constexpr int32 MaxFrames = 600;

// Machines without key bindings, on the in-process network. The targets print only the engine's errors unless
// ORVALIS_LOG says otherwise: a finding is what the sanitizers and the fuzzer report, not the log.
FMachineSettings QuietSettings(const char* Name, const char* DefaultMap);
}

// A conversation with one machine: a bare transport on the other side says each message of the input, and the
// machine runs the frames the input asks for after each.
class FConversationUnderFuzz
{
public:
	virtual ~FConversationUnderFuzz() = default;
	void Play(const std::vector<FFuzzMessage>& Messages);

protected:
	// One frame of the machine under fuzz, then the peer's poll.
	virtual void Tick() = 0;
	void PollPeer();

	// Declared first: it outlives the peer and the machine.
	FInProcessNetwork Network;
	std::unique_ptr<INetTransport> Peer;
	FConnectionId Connection = 0;
	std::vector<FTransportEvent> Events;
};

// A host playing the shipped level as a listen server; the input is what one client sends it.
class FServerUnderFuzz : public FConversationUnderFuzz
{
public:
	FServerUnderFuzz();
	~FServerUnderFuzz() override;

private:
	void Tick() override;

	std::unique_ptr<FMachine> Host;
};

// A client that has travelled to a server; the input is what that server sends it.
class FClientUnderFuzz : public FConversationUnderFuzz
{
public:
	FClientUnderFuzz();
	~FClientUnderFuzz() override;

private:
	void Tick() override;

	std::unique_ptr<FMachine> Client;
};

// A host that loads the shipped level from a level file holding the input.
class FLevelUnderFuzz
{
public:
	// The content directory the level file is written to; fixed for the process before any machine starts.
	static void UseContentDir(const std::filesystem::path& ContentDir);
	static void Play(std::span<const uint8> LevelFile);

private:
	static std::filesystem::path& LevelFilePath();
};
