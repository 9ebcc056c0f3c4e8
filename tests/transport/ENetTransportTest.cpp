/*
 * Runs real ENet transports against each other over loopback, all in one process and on one
 * thread. Messages surface as events when an end is polled, so a test queues its sends and then
 * pumps until the gathered events meet a condition or the limit runs out. The fixture provides a
 * listening server and an idle client. ConnectClient joins them and clears the handshake's events,
 * so what a test counts afterwards is its own doing. Refusals are checked through captured log
 * lines.
 */
#include "engine/net/transport/ENetTransport.h"

#include "transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
using namespace TransportTest;
using EType = FTransportEvent::EType;

const std::string Loopback = "127.0.0.1";

// Every wait is bounded twice: by a number of rounds and by wall time.
constexpr int32 MaxPumpRounds = 5000;
constexpr auto MaxPumpTime = std::chrono::seconds(10);

// For the listening side: binding to loopback keeps the port off the machine's other interfaces.
FENetTransportSettings LoopbackSettings()
{
	FENetTransportSettings Settings;
	Settings.BindAddress = Loopback;
	return Settings;
}

class ENetTransportTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Server = std::make_unique<FENetTransport>(LoopbackSettings());
		ServerLog.Attach(*Server);
		// Port 0: the system picks a free one, so parallel test runs never collide.
		ASSERT_TRUE(Server->Listen(0));
		// The real port has to be read back, since 0 was asked for and clients need a number to
		// connect to.
		ASSERT_NE(Server->GetListenPort(), 0);
		// Left unconnected, because some tests look at the time before a connection or replace
		// this client first.
		Client = std::make_unique<FENetTransport>();
		ClientLog.Attach(*Client);
	}

	// Polls both ends, then asks Done, which therefore sees this round's events. Events pile up
	// over the rounds, so conditions can count totals. Done runs once a round and may also act,
	// such as sending again. With a sleep of at least 1 ms, 5000 rounds take at least 5 seconds,
	// and the 10 second limit cuts in when sleeps run long.
	bool PumpUntil(const std::function<bool()>& Done)
	{
		const auto Deadline = std::chrono::steady_clock::now() + MaxPumpTime;
		for (int32 Round = 0; Round < MaxPumpRounds && std::chrono::steady_clock::now() < Deadline; ++Round)
		{
			// Some tests destroy the server and go on pumping the client alone.
			if (Server)
			{
				Server->Poll(ServerEvents);
			}
			Client->Poll(ClientEvents);
			if (Done())
			{
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return false;
	}

	void ConnectClient()
	{
		// The id comes back before the handshake is done, and 0 means no attempt was started.
		// Sending has to wait for the Connected event.
		ClientToServer = Client->Connect(Loopback, Server->GetListenPort());
		ASSERT_NE(ClientToServer, 0u);
		ASSERT_TRUE(PumpUntil([&] {
			return CountOf(ServerEvents, EType::Connected) == 1 && CountOf(ClientEvents, EType::Connected) == 1;
		}));
		// Each end has its own id for the same link, and the server learns its one from the event.
		ServerToClient = ServerEvents.front().Connection;
		EXPECT_EQ(ClientEvents.front().Connection, ClientToServer);
		ServerEvents.clear();
		ClientEvents.clear();
	}

	// Null after a test has destroyed it, unlike Client, which PumpUntil polls without a check.
	std::unique_ptr<FENetTransport> Server;
	std::unique_ptr<FENetTransport> Client;
	FLogCapture ServerLog;
	FLogCapture ClientLog;
	std::vector<FTransportEvent> ServerEvents;
	std::vector<FTransportEvent> ClientEvents;
	FConnectionId ClientToServer = 0;
	FConnectionId ServerToClient = 0;
};

TEST_F(ENetTransportTest, ReliableMessagesTravelBothWaysInOrder)
{
	ConnectClient();
	std::vector<std::string> Sent;
	// All are queued before anything is pumped. The numbered texts let one comparison of the whole
	// list catch loss, repetition and wrong order.
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Sent.push_back("msg" + std::to_string(Index));
		ASSERT_TRUE(Client->Send(ClientToServer, ENetChannel::Reliable, Bytes(Sent.back())));
	}
	ASSERT_TRUE(Server->Send(ServerToClient, ENetChannel::Reliable, Bytes("welcome")));
	ASSERT_TRUE(PumpUntil([&] {
		// Waits for the number of messages only, so a wrong order fails in the comparison below
		// and not as a timeout.
		return Received(ServerEvents, ENetChannel::Reliable).size() == Sent.size() &&
			Received(ClientEvents, ENetChannel::Reliable).size() == 1;
	}));
	EXPECT_EQ(Received(ServerEvents, ENetChannel::Reliable), Sent);
	EXPECT_EQ(Received(ClientEvents, ENetChannel::Reliable), std::vector<std::string>{"welcome"});
	for (const FTransportEvent& Event : ServerEvents)
	{
		EXPECT_EQ(Event.Connection, ServerToClient);
	}
	// Exactly 100, so the handshake does not count as messages.
	EXPECT_EQ(Client->GetStats(ClientToServer).MessagesSent, 100u);
	EXPECT_EQ(Server->GetStats(ServerToClient).MessagesReceived, 100u);
}

TEST_F(ENetTransportTest, UnreliableMessagesArriveOnTheirChannel)
{
	ConnectClient();
	// Loopback rarely drops, but nothing promises it, so keep sending until one gets through.
	ASSERT_TRUE(PumpUntil([&] {
		Client->Send(ClientToServer, ENetChannel::Unreliable, Bytes("position"));
		return !Received(ServerEvents, ENetChannel::Unreliable).empty();
	}));
	// Several copies may have been sent by now, so only the first is looked at.
	EXPECT_EQ(Received(ServerEvents, ENetChannel::Unreliable).front(), "position");
	EXPECT_TRUE(Received(ServerEvents, ENetChannel::Reliable).empty());
}

TEST_F(ENetTransportTest, LargestReliableMessageIsReassembled)
{
	ConnectClient();
	std::vector<uint8> Big(Client->GetMaxMessageSize());
	for (size_t Index = 0; Index < Big.size(); ++Index)
	{
		// Each byte follows from its position: 0, 31, 62 and so on, wrapping at 256, so index 9
		// gives 279 - 256 = 23. A piece put back in the wrong place shows up unless it moved by a
		// multiple of 256 bytes.
		Big[Index] = static_cast<uint8>(Index * 31);
	}
	ASSERT_TRUE(Client->Send(ClientToServer, ENetChannel::Reliable, Big));
	ASSERT_TRUE(PumpUntil([&] { return CountOf(ServerEvents, EType::Received) == 1; }));
	EXPECT_EQ(ServerEvents.front().Data, Big);
}

TEST_F(ENetTransportTest, RefusesWhatWouldNeedUnreliableFragmentsOrExceedTheLimit)
{
	ConnectClient();
	EXPECT_EQ(Client->GetMaxUnreliableSize(), NetTransportLimits::MaxUnreliableSize);
	const size_t MaxUnreliable = Client->GetMaxUnreliableSize();
	// The limit itself is still accepted, and one byte more is refused. The reliable limit is
	// tested from above only, as the test before this one sends a message of exactly that size.
	EXPECT_TRUE(Client->Send(ClientToServer, ENetChannel::Unreliable, std::vector<uint8>(MaxUnreliable)));
	EXPECT_FALSE(Client->Send(ClientToServer, ENetChannel::Unreliable, std::vector<uint8>(MaxUnreliable + 1)));
	EXPECT_FALSE(
		Client->Send(ClientToServer, ENetChannel::Reliable, std::vector<uint8>(Client->GetMaxMessageSize() + 1)));
	// An id this client was not given.
	EXPECT_FALSE(Client->Send(ClientToServer + 50, ENetChannel::Reliable, Bytes("x")));
	// One line for each of the three refusals, and none for the send that was accepted.
	EXPECT_EQ(ClientLog.Lines.size(), 3u);
}

TEST_F(ENetTransportTest, SendBeforeConnectionIsEstablishedIsRefused)
{
	const FConnectionId Id = Client->Connect(Loopback, Server->GetListenPort());
	// Nothing has been polled since Connect, so the handshake cannot have finished.
	EXPECT_FALSE(Client->Send(Id, ENetChannel::Reliable, Bytes("early")));
	EXPECT_EQ(ClientLog.Lines.size(), 1u);
}

TEST_F(ENetTransportTest, ClientDisconnectReachesServerAfterQueuedMessages)
{
	ConnectClient();
	ASSERT_TRUE(Client->Send(ClientToServer, ENetChannel::Reliable, Bytes("bye")));
	// Closes the connection for new sends at once, while what was queued before still goes out
	// ahead of the goodbye.
	Client->Disconnect(ClientToServer);
	EXPECT_FALSE(Client->Send(ClientToServer, ENetChannel::Reliable, Bytes("late")));
	ASSERT_TRUE(PumpUntil([&] { return CountOf(ServerEvents, EType::Disconnected) == 1; }));
	EXPECT_EQ(Received(ServerEvents, ENetChannel::Reliable), std::vector<std::string>{"bye"});
	EXPECT_EQ(ServerEvents.back().Connection, ServerToClient);
	// The end that asked for the disconnect is not sent an event about it.
	EXPECT_TRUE(ClientEvents.empty());
}

TEST_F(ENetTransportTest, ServerDisconnectReachesClient)
{
	ConnectClient();
	Server->Disconnect(ServerToClient);
	ASSERT_TRUE(PumpUntil([&] { return CountOf(ClientEvents, EType::Disconnected) == 1; }));
	EXPECT_EQ(ClientEvents.back().Connection, ClientToServer);
	EXPECT_TRUE(ServerEvents.empty());
}

TEST_F(ENetTransportTest, DestroyedServerIsNoticedByTheClient)
{
	ConnectClient();
	// No Disconnect comes first: the client has to find out from the server's going away alone.
	Server.reset();
	ASSERT_TRUE(PumpUntil([&] { return CountOf(ClientEvents, EType::Disconnected) == 1; }));
}

// A program that ends right after closing its connection must still be seen to leave: the server's own
// timeout is made too long to notice it otherwise.
TEST_F(ENetTransportTest, ATransportDestroyedRightAfterDisconnectIsSeenToLeave)
{
	FENetTransportSettings Patient = LoopbackSettings();
	// Ten minutes, against a pump limit of 10 seconds, so a timeout cannot be what produces the
	// event.
	Patient.TimeoutMinimumMs = 600000;
	Patient.TimeoutMaximumMs = 600000;
	// Replaces the server from SetUp. It has to listen before ConnectClient, which asks it for its
	// port.
	Server = std::make_unique<FENetTransport>(Patient);
	ASSERT_TRUE(Server->Listen(0));
	ConnectClient();
	Client->Disconnect(ClientToServer);
	// The assignment destroys the old transport with no poll after Disconnect, so the goodbye must
	// already be out or leave during destruction. The new one is there because PumpUntil needs a
	// client.
	Client = std::make_unique<FENetTransport>();
	ASSERT_TRUE(PumpUntil([&] { return CountOf(ServerEvents, EType::Disconnected) == 1; }));
}

TEST_F(ENetTransportTest, ConnectingWhereNobodyListensEndsInDisconnected)
{
	// Read while the server still exists. Once it is destroyed, the port is one that was in use a
	// moment ago and now has no listener.
	const uint16 DeadPort = Server->GetListenPort();
	Server.reset();
	FENetTransportSettings Quick;
	Quick.TimeoutMinimumMs = 200;
	Quick.TimeoutMaximumMs = 500;
	Client = std::make_unique<FENetTransport>(Quick);
	const FConnectionId Id = Client->Connect(Loopback, DeadPort);
	// Connect still gives an id: that nobody answers only shows later, as a Disconnected event
	// with no Connected before it.
	ASSERT_NE(Id, 0u);
	ASSERT_TRUE(PumpUntil([&] { return CountOf(ClientEvents, EType::Disconnected) == 1; }));
	EXPECT_EQ(ClientEvents.back().Connection, Id);
	EXPECT_EQ(CountOf(ClientEvents, EType::Connected), 0u);
}

// A peer that sends reliable data on the unreliable channel (or the reverse) would break what
// the layers above rely on, so such messages never surface.
TEST_F(ENetTransportTest, MessagesOnTheWrongChannelAreDropped)
{
	std::string Error;
	FENetHostConfig Config;
	Config.ChannelCount = 2;
	Config.MaximumPacketSize = NetTransportLimits::MaxMessageSize;
	Config.MaximumWaitingData = NetTransportLimits::MaxMessageSize;
	// The lower-level host is used because it takes channel and reliability separately, whereas
	// the transport's Send takes a single ENetChannel for both.
	const std::unique_ptr<FENetHost> Rogue = FENetHost::Create(Config, Error);
	ASSERT_TRUE(Rogue) << Error;
	const FENetPeerRef Peer = Rogue->Connect(Loopback, Server->GetListenPort(), Error);
	ASSERT_TRUE(Peer) << Error;
	FENetHostEvent RogueEvent;
	ASSERT_TRUE(PumpUntil([&] {
		// The fixture does not know this host, so the condition has to service it or its handshake
		// would not move on.
		Rogue->Service(RogueEvent);
		return CountOf(ServerEvents, EType::Connected) == 1;
	}));

	// Channel 0 is for reliable messages and channel 1 for unreliable ones. The first two sends
	// cross them, and the third is correct and shows that the connection survives.
	ASSERT_TRUE(Rogue->Send(Peer, 1, true, Bytes("reliable on 1")));
	ASSERT_TRUE(Rogue->Send(Peer, 0, false, Bytes("unreliable on 0")));
	ASSERT_TRUE(Rogue->Send(Peer, 0, true, Bytes("proper")));
	Rogue->Flush();
	ASSERT_TRUE(PumpUntil([&] {
		Rogue->Service(RogueEvent);
		// One log line is enough, as the unreliable message may be lost on the way.
		return CountOf(ServerEvents, EType::Received) == 1 && ServerLog.Lines.size() >= 1;
	}));
	EXPECT_EQ(Received(ServerEvents, ENetChannel::Reliable), std::vector<std::string>{"proper"});
}

TEST_F(ENetTransportTest, PortInUseIsReportedNotFatal)
{
	// Same bind address as the server, so asking for its port is a true conflict.
	FENetTransport Second(LoopbackSettings());
	FLogCapture Log;
	Log.Attach(Second);
	EXPECT_FALSE(Second.Listen(Server->GetListenPort()));
	EXPECT_EQ(Log.Lines.size(), 1u);
	// A transport that already listens refuses a second Listen, even for a port the system would
	// pick.
	EXPECT_FALSE(Server->Listen(0));
}

TEST(ENetTransportSetupTest, BadBindAddressAndEmptyHostAreReported)
{
	FENetTransportSettings Settings;
	Settings.BindAddress = "not an address";
	FENetTransport Server(Settings);
	FLogCapture Log;
	Log.Attach(Server);
	EXPECT_FALSE(Server.Listen(0));

	FENetTransport Client;
	Log.Attach(Client);
	EXPECT_EQ(Client.Connect("", 1), 0u);
	// Both transports write to the one capture, so two lines mean one from each.
	EXPECT_EQ(Log.Lines.size(), 2u);
}
} // namespace

namespace
{
TEST(ENetAddressLimit, OneAddressHoldsNoMoreConnectionsThanTheLimit)
{
	FENetTransportSettings ServerSettings = LoopbackSettings();
	ServerSettings.MaxConnectionsPerAddress = 2;
	FENetTransport Server(ServerSettings);
	ASSERT_TRUE(Server.Listen(0));
	FENetTransportSettings ClientSettings;
	// The refused one hears nothing back; let it give up soon.
	ClientSettings.TimeoutMinimumMs = 200;
	ClientSettings.TimeoutMaximumMs = 400;
	std::vector<std::unique_ptr<FENetTransport>> Clients;
	std::vector<std::vector<FTransportEvent>> ClientEvents(3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		// Each client has its own transport, yet all share the loopback address, which is what the
		// limit of 2 counts.
		Clients.push_back(std::make_unique<FENetTransport>(ClientSettings));
		ASSERT_NE(Clients.back()->Connect(Loopback, Server.GetListenPort()), 0u);
	}
	std::vector<FTransportEvent> ServerEvents;
	// Sums over all clients, since which of the three is refused is not fixed. The refused one
	// shows up as Disconnected when its attempt times out.
	const auto Settled = [&] {
		size_t Connected = 0;
		size_t Refused = 0;
		for (const auto& Events : ClientEvents)
		{
			Connected += CountOf(Events, EType::Connected);
			Refused += CountOf(Events, EType::Disconnected);
		}
		return Connected == 2 && Refused == 1;
	};
	const auto Deadline = std::chrono::steady_clock::now() + MaxPumpTime;
	// A loop of its own, with the same two limits, because PumpUntil polls just one client.
	for (int32 Round = 0; Round < MaxPumpRounds && !Settled() && std::chrono::steady_clock::now() < Deadline; ++Round)
	{
		Server.Poll(ServerEvents);
		for (size_t Index = 0; Index < Clients.size(); ++Index)
		{
			Clients[Index]->Poll(ClientEvents[Index]);
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_TRUE(Settled());
	// The server must not announce the third connection either, even briefly.
	EXPECT_EQ(CountOf(ServerEvents, EType::Connected), 2u);
}
} // namespace
