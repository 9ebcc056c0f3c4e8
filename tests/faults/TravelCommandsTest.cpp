// The console's Host and Join typed mid-match, on the host and on a connected client, with the shipped content:
// no machine runs a server call's body without authority (the camera pawn's would call itself until the stack
// ran out), and every machine ends up in a session it can play.

#include "game/GameTestFixture.h"

#include "engine/input/Console.h"
#include "engine/net/NetDriverImpl.h"
#include "game/Orvalis_GameInstance.h"
#include "game/Orvalis_GameMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// A host and a client of the game, each with the game's own game instance, so that its console knows Host and Join.
class FGameSession
{
public:
	FMachine& Start()
	{
		Host = MakeMachine("host", "/Game/Maps/LevelGeneration?listen");
		Client = MakeMachine("client1", "/Game/Maps/LevelMainMenu");
		Client->ClientTravel("server:7777");
		return *Host;
	}

	bool PumpUntil(const std::function<bool()>& Done, int32 MaxFrames = 600)
	{
		for (int32 Frame = 0; Frame < MaxFrames && !Done(); ++Frame)
		{
			Pump(1);
		}
		return Done();
	}

	void Pump(int32 Frames)
	{
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			Host->Tick(FGameTestSession::FrameSeconds);
			Client->Tick(FGameTestSession::FrameSeconds);
		}
	}

	int32 Logins()
	{
		auto* GameMode = GameModeOf<AOrvalis_GameMode>(*Host);
		return GameMode ? GameMode->PlayerControllerList.Num() : 0;
	}

	FInProcessNetwork Network;
	std::unique_ptr<FMachine> Host;
	std::unique_ptr<FMachine> Client;

private:
	std::unique_ptr<FMachine> MakeMachine(const std::string& Name, const std::string& Map)
	{
		FMachineSettings Settings;
		Settings.Name = Name;
		Settings.DefaultMap = Map;
		Settings.GameInstanceClass = UOrvalis_GameInstance::StaticClass();
		const std::string Address = Name == "host" ? "server" : Name;
		Settings.MakeTransport = [this, Address] { return Network.CreateTransport(Address); };
		auto Machine = std::make_unique<FMachine>(std::move(Settings));
		Machine->Start();
		return Machine;
	}
};

struct FTravelCase
{
	const char* Name;
	bool bTypedOnHost;
	const char* Line;
};

class TravelCommands : public ::testing::TestWithParam<FTravelCase>
{
protected:
	void SetUp() override
	{
		Session.Start();
		ASSERT_TRUE(Session.PumpUntil([&] { return Session.Logins() == 2; }));
		Session.Pump(30);
	}

	FGameSession Session;
};

TEST_P(TravelCommands, EveryMachineGoesOnPlaying)
{
	FMachine& Typist = GetParam().bTypedOnHost ? *Session.Host : *Session.Client;
	// The camera keys are held down throughout: each frame the pawns' axes run.
	ASSERT_TRUE(FConsole(*Session.Client).Exec("key press W"));
	Session.Pump(2);
	ASSERT_TRUE(FConsole(Typist).Exec(GetParam().Line));
	Session.Pump(120);
	for (FMachine* Machine : {Session.Host.get(), Session.Client.get()})
	{
		ASSERT_NE(Machine->GetWorld(), nullptr) << Machine->GetName();
		EXPECT_FALSE(Machine->GetLog().Contains("before logging in")) << Machine->GetName();
	}
}

INSTANTIATE_TEST_SUITE_P(MidMatch, TravelCommands,
	::testing::Values(FTravelCase{"ClientJoinsTheHostAgain", false, "Join server:7777"},
		FTravelCase{"ClientJoinsNobody", false, "Join nowhere:7777"}, FTravelCase{"ClientHosts", false, "Host"},
		FTravelCase{"HostHostsAgain", true, "Host"}, FTravelCase{"HostJoinsItself", true, "Join server:7777"}),
	[](const ::testing::TestParamInfo<FTravelCase>& Info) { return std::string(Info.param.Name); });

TEST(TravelCommandsReload, AReloadOnTheHostLogsTheClientInAgainWithoutStrikes)
{
	FGameSession Session;
	Session.Start();
	ASSERT_TRUE(Session.PumpUntil([&] { return Session.Logins() == 2; }));
	Session.Pump(30);
	ASSERT_TRUE(FConsole(*Session.Client).Exec("key press W"));
	for (int32 Reload = 0; Reload < 3; ++Reload)
	{
		ASSERT_TRUE(FConsole(*Session.Host).Exec("Host"));
		Session.Pump(1);
		ASSERT_TRUE(Session.PumpUntil([&] { return Session.Logins() == 2; }));
		Session.Pump(30);
	}
	auto* Driver = static_cast<FNetDriver*>(Session.Host->GetNetDriver());
	ASSERT_EQ(Driver->GetLoggedInConnections().size(), 1u);
	EXPECT_EQ(Driver->GetLoggedInConnections()[0]->GetStrikes(), 0);
	EXPECT_FALSE(Session.Host->GetLog().Contains("before logging in"));
}
} // namespace
