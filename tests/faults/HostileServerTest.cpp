// What a hostile or broken server sends must not crash a client of the shipped game.

#include "game/GameTestFixture.h"

#include "content/BP_Planet.h"
#include "engine/framework/GameStateBase.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/net/NetProtocol.h"
#include "game/Orvalis_GameMode.h"

#include <gtest/gtest.h>

namespace
{
// Before each test, brings up a listening host and one logged-in client in the same process. Tests
// reach into the host's driver to send or replicate what a normal match would not.
class HostileServer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Session.StartHost("/Game/Maps/LevelGeneration?listen");
		if (!Session.IsHostListening())
		{
			GTEST_SKIP() << "this build has no network driver";
		}
		Session.AddClient();
		// Two controllers are the host's own player and the client's. The login counts on the
		// server first, so the wait also asks for the client's replicated game state, which the
		// tests go on to use.
		ASSERT_TRUE(Session.PumpUntil([&] {
			auto* GameMode = GameModeOf<AOrvalis_GameMode>(Session.GetHost());
			return GameMode && GameMode->PlayerControllerList.Num() == 2 && GameStateOf<AGameStateBase>(Client());
		}));
	}

	FMachine& Client() { return Session.GetClient(0); }
	FNetDriver& HostDriver() { return *static_cast<FNetDriver*>(Session.GetHost().GetNetDriver()); }

	FGameTestSession Session;
};

TEST_F(HostileServer, DestroyingTheGameStateThenWelcomingAgainLeavesTheClientWhole)
{
	const uint32 GameStateId = HostDriver().GetObjectMap().GetId(Session.GetHost().GetWorld()->GetGameState());
	FNetWriter Writer;
	// Taking the connection's own next sequence number and advancing it keeps the hand-written
	// packet in line with the driver's numbering, so the packets the driver sends afterwards don't
	// reuse that number.
	NetProtocol::WriteReplicationHeader(
		Writer, HostDriver().GetLoggedInConnections()[0]->GetSendState().NextSequence++);
	NetProtocol::WriteRecordHeader(Writer, NetProtocol::ERecordKind::Destroy, GameStateId);
	HostDriver().GetTransport().Send(
		HostDriver().GetLoggedInConnections()[0]->GetTransportId(), ENetChannel::Reliable, Writer.GetData());
	// The client must still hold a live game state after the destroy record has had two frames to
	// arrive.
	Session.Pump(2);
	ASSERT_NE(GameStateOf<AGameStateBase>(Client()), nullptr);
	EXPECT_FALSE(GameStateOf<AGameStateBase>(Client())->IsPendingKill());
	// The next welcome used the freed game state.
	Session.GetHost().ServerTravel("/Game/Maps/LevelGeneration?listen");
	EXPECT_TRUE(Session.PumpUntil([&] { return GameStateOf<AGameStateBase>(Client()) != nullptr; }));
	Session.Pump(30);
}

TEST_F(HostileServer, APlanetWhoseComponentsArriveAsNoneBeginsPlay)
{
	APlanet* Planet = Session.GetHost().GetWorld()->SpawnActor<APlanet>(
		ABP_Planet::StaticClass(), FVector(5000.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
	ASSERT_NE(Planet, nullptr);
	// Cleared before another frame is pumped, while the components made with the planet still
	// exist on it.
	Planet->Atmosphere = nullptr;
	Planet->Outline = nullptr;
	const uint32 Id = HostDriver().GetObjectMap().GetId(Planet);
	// Object ids are shared between server and client, so the host's id finds the client's copy.
	ASSERT_TRUE(Session.PumpUntil([&] {
		auto* Driver = static_cast<FNetDriver*>(Client().GetNetDriver());
		return Driver && Driver->GetObjectMap().FindActor(Id) != nullptr;
	}));
	auto* Copy = Cast<APlanet>(static_cast<FNetDriver*>(Client().GetNetDriver())->GetObjectMap().FindActor(Id));
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->Atmosphere, nullptr);
	// These frames let the copy run on with no atmosphere or outline.
	Session.Pump(30);
}
} // namespace
