/*
 * Exercises an in-memory transport: a network object hands out named transports, and the tests
 * move data between them by calling Send on one side and Poll on the other. Events come out
 * through Poll, and delays are counted in polls, so the number and order of polls matter
 * throughout. The fixture keeps one server and one client and needs Start, then usually
 * ConnectClient, before a test does its own work. The helpers after it build networks of their own
 * to measure random loss and to run both channels over faulty datagrams, with fixed seeds so that
 * a run can be repeated.
 */
#include "engine/net/transport/InProcessTransport.h"

#include "transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace TransportTest;
using EType = FTransportEvent::EType;

constexpr uint16 GamePort = 7777;

// Network, Server and Client are null until Start has run, so each test calls it first. Network is
// declared before the transports and is therefore destroyed after them.
class InProcessTransportTest : public ::testing::Test
{
protected:
	void Start(const FInProcessNetworkSettings& Settings = {})
	{
		// On a repeated Start the old transports briefly outlive their network, since they are
		// replaced only by the next two assignments. The event vectors are not cleared here, so a
		// test that calls Start in a loop has to empty them itself.
		Network = std::make_unique<FInProcessNetwork>(Settings);
		Server = Network->CreateTransport("server");
		Client = Network->CreateTransport("client1");
		ServerLog.Attach(*Server);
		ClientLog.Attach(*Client);
		ASSERT_TRUE(Server->Listen(GamePort));
	}

	// Connects the client and polls both sides until each has seen its Connected event.
	void ConnectClient()
	{
		ClientToServer = Client->Connect("server", GamePort);
		ASSERT_NE(ClientToServer, 0u);
		// Runs DelayPolls + 1 rounds: one round with no delay, four with a delay of 3. Fewer would
		// leave the Connected events still waiting.
		for (int32 Step = 0; Step <= Network->GetSettings().DelayPolls; ++Step)
		{
			PollBoth();
		}
		ASSERT_EQ(CountOf(ServerEvents, EType::Connected), 1u);
		ASSERT_EQ(CountOf(ClientEvents, EType::Connected), 1u);
		// The server did not open the connection, so its id for it can be learned only from the
		// event. It has to be read before the clear below, which lets tests count just the events
		// they cause.
		ServerToClient = ServerEvents.front().Connection;
		ServerEvents.clear();
		ClientEvents.clear();
	}

	// The server goes first, so that a connect or message from the client is handled before the
	// client looks for the answer in the same round. Poll appends, so events pile up until a test
	// clears them.
	void PollBoth()
	{
		Server->Poll(ServerEvents);
		Client->Poll(ClientEvents);
	}

	// A true result means that the message was accepted for sending, not that it will arrive: an
	// unreliable message that is later lost passes this check too.
	void SendFromClient(ENetChannel Channel, std::string_view Payload)
	{
		ASSERT_TRUE(Client->Send(ClientToServer, Channel, Bytes(Payload)));
	}

	std::unique_ptr<FInProcessNetwork> Network;
	std::unique_ptr<INetTransport> Server;
	std::unique_ptr<INetTransport> Client;
	FLogCapture ServerLog;
	FLogCapture ClientLog;
	std::vector<FTransportEvent> ServerEvents;
	std::vector<FTransportEvent> ClientEvents;
	// Zero stands for no connection: Connect returns it when it cannot even start, and a started
	// attempt has a nonzero id.
	FConnectionId ClientToServer = 0;
	FConnectionId ServerToClient = 0;
};

TEST_F(InProcessTransportTest, ConnectedPeersExchangeMessagesBothWays)
{
	Start();
	ConnectClient();
	EXPECT_NE(ServerToClient, 0u);

	SendFromClient(ENetChannel::Reliable, "hello");
	ASSERT_TRUE(Server->Send(ServerToClient, ENetChannel::Unreliable, Bytes("state")));
	PollBoth();

	ASSERT_EQ(ServerEvents.size(), 1u);
	EXPECT_EQ(ServerEvents[0].Connection, ServerToClient);
	EXPECT_EQ(ServerEvents[0].Channel, ENetChannel::Reliable);
	EXPECT_EQ(Text(ServerEvents[0].Data), "hello");
	ASSERT_EQ(ClientEvents.size(), 1u);
	EXPECT_EQ(ClientEvents[0].Connection, ClientToServer);
	EXPECT_EQ(ClientEvents[0].Channel, ENetChannel::Unreliable);
	EXPECT_EQ(Text(ClientEvents[0].Data), "state");
}

TEST_F(InProcessTransportTest, ServerTellsClientsApartByConnection)
{
	Start();
	ConnectClient();
	auto Second = Network->CreateTransport("client2");
	const FConnectionId SecondToServer = Second->Connect("server", GamePort);
	std::vector<FTransportEvent> SecondEvents;
	// The server has to be polled before Second, whose own Connected event depends on the server
	// having taken the connection.
	PollBoth();
	Second->Poll(SecondEvents);
	ASSERT_EQ(CountOf(ServerEvents, EType::Connected), 1u);
	// ConnectClient emptied the vector, so the last event belongs to the second client.
	const FConnectionId ServerToSecond = ServerEvents.back().Connection;
	EXPECT_NE(ServerToSecond, ServerToClient);
	ServerEvents.clear();

	SendFromClient(ENetChannel::Reliable, "from first");
	ASSERT_TRUE(Second->Send(SecondToServer, ENetChannel::Reliable, Bytes("from second")));
	Server->Poll(ServerEvents);
	ASSERT_EQ(ServerEvents.size(), 2u);
	EXPECT_EQ(ServerEvents[0].Connection, ServerToClient);
	EXPECT_EQ(ServerEvents[1].Connection, ServerToSecond);
}

TEST_F(InProcessTransportTest, UnknownAddressYieldsDisconnected)
{
	Start();
	// An unknown name still gives a nonzero id. The failure is reported by the next Poll as a
	// Disconnected event carrying that id, so callers handle it on the same path as a lost
	// connection.
	const FConnectionId Id = Client->Connect("nobody", GamePort);
	ASSERT_NE(Id, 0u);
	Client->Poll(ClientEvents);
	ASSERT_EQ(ClientEvents.size(), 1u);
	EXPECT_EQ(ClientEvents[0].Type, EType::Disconnected);
	EXPECT_EQ(ClientEvents[0].Connection, Id);
	EXPECT_FALSE(ClientLog.Lines.empty());
	EXPECT_FALSE(Client->Send(Id, ENetChannel::Reliable, Bytes("x")));
}

TEST_F(InProcessTransportTest, SendIsRefusedUntilConnectedIsPolled)
{
	Start();
	// The id is valid as soon as Connect returns, but the connection is not usable until Poll has
	// delivered Connected. The second send uses an id that was never handed out, and each refusal
	// adds one log line, hence two.
	const FConnectionId Id = Client->Connect("server", GamePort);
	EXPECT_FALSE(Client->Send(Id, ENetChannel::Reliable, Bytes("early")));
	EXPECT_FALSE(Client->Send(Id + 100, ENetChannel::Reliable, Bytes("nowhere")));
	EXPECT_EQ(ClientLog.Lines.size(), 2u);
}

TEST_F(InProcessTransportTest, SecondListenOnSameAddressFails)
{
	Start();
	auto Impostor = Network->CreateTransport("server");
	// The address is the name together with the port, so the same transport can still listen on
	// the next port after the first attempt has failed.
	EXPECT_FALSE(Impostor->Listen(GamePort));
	EXPECT_TRUE(Impostor->Listen(GamePort + 1));
}

struct FDisconnectCase
{
	const char* Name;
	bool bClientCloses;
};

TEST_F(InProcessTransportTest, DisconnectReachesOnlyTheOtherSideAfterEarlierMessages)
{
	for (const FDisconnectCase& Case :
		{FDisconnectCase{"client closes", true}, FDisconnectCase{"server closes", false}})
	{
		Start();
		ConnectClient();
		// Maps both cases onto a closing and an other side, so the checks below are written once.
		// Ids are local to a side, which is why each one is paired with the transport that knows
		// it.
		INetTransport& Closer = Case.bClientCloses ? *Client : *Server;
		const FConnectionId CloserId = Case.bClientCloses ? ClientToServer : ServerToClient;
		const FConnectionId OtherId = Case.bClientCloses ? ServerToClient : ClientToServer;
		std::vector<FTransportEvent>& CloserEvents = Case.bClientCloses ? ClientEvents : ServerEvents;
		std::vector<FTransportEvent>& OtherEvents = Case.bClientCloses ? ServerEvents : ClientEvents;

		ASSERT_TRUE(Closer.Send(CloserId, ENetChannel::Reliable, Bytes("goodbye")));
		Closer.Disconnect(CloserId);
		// The closer's own side ends at once, without a poll, although its earlier message is
		// still on the way.
		EXPECT_FALSE(Closer.Send(CloserId, ENetChannel::Reliable, Bytes("late"))) << Case.Name;
		PollBoth();

		// The side that closes gets no Disconnected event of its own; the other side gets exactly
		// the message and then the event, in that order.
		EXPECT_TRUE(CloserEvents.empty()) << Case.Name;
		ASSERT_EQ(OtherEvents.size(), 2u) << Case.Name;
		EXPECT_EQ(Text(OtherEvents[0].Data), "goodbye") << Case.Name;
		EXPECT_EQ(OtherEvents[1].Type, EType::Disconnected) << Case.Name;
		EXPECT_EQ(OtherEvents[1].Connection, OtherId) << Case.Name;
		// Without this the next pass would take ServerToClient from a stale first event in
		// ConnectClient.
		ServerEvents.clear();
		ClientEvents.clear();
	}
}

TEST_F(InProcessTransportTest, MessagesInFlightToAClosedConnectionAreDropped)
{
	Start();
	ConnectClient();
	SendFromClient(ENetChannel::Reliable, "unread");
	// The message has been sent but not polled when the server closes. Closing discards it, so the
	// server sees neither the message nor a Disconnected event.
	Server->Disconnect(ServerToClient);
	PollBoth();
	EXPECT_TRUE(ServerEvents.empty());
}

TEST_F(InProcessTransportTest, DestroyingATransportDisconnectsItsPeers)
{
	Start();
	ConnectClient();
	// Destruction without a Disconnect call must still tell the peer, or the client would wait on
	// a dead connection.
	Server.reset();
	Client->Poll(ClientEvents);
	ASSERT_EQ(ClientEvents.size(), 1u);
	EXPECT_EQ(ClientEvents[0].Type, EType::Disconnected);
	EXPECT_EQ(ClientEvents[0].Connection, ClientToServer);

	// The address is free again for a restarted server.
	auto Restarted = Network->CreateTransport("server");
	EXPECT_TRUE(Restarted->Listen(GamePort));
}

TEST_F(InProcessTransportTest, TransportsOutlivingTheirNetworkFailSafely)
{
	Start();
	ConnectClient();
	// The transports stay usable as objects once the network is gone: Send returns false, Connect
	// returns 0, and destroying one does not touch the missing network. The server still gets one
	// Disconnected event, not one for the network and another for the client.
	Network.reset();
	EXPECT_FALSE(Client->Send(ClientToServer, ENetChannel::Reliable, Bytes("x")));
	EXPECT_EQ(Client->Connect("server", GamePort), 0u);
	Client.reset();
	Server->Poll(ServerEvents);
	EXPECT_EQ(CountOf(ServerEvents, EType::Disconnected), 1u);
}

TEST_F(InProcessTransportTest, DeliveryWaitsExactlyTheConfiguredPolls)
{
	for (const int32 Delay : {0, 1, 3})
	{
		FInProcessNetworkSettings Settings;
		Settings.DelayPolls = Delay;
		Start(Settings);
		ConnectClient();
		SendFromClient(ENetChannel::Reliable, "a");
		// The delay counts polls by the receiver. With a delay of 3 the first three polls are
		// empty and the fourth delivers; with 0 the loop is skipped and the first poll delivers.
		for (int32 Poll = 0; Poll < Delay; ++Poll)
		{
			Server->Poll(ServerEvents);
			EXPECT_TRUE(ServerEvents.empty()) << "delay " << Delay << " poll " << Poll;
		}
		Server->Poll(ServerEvents);
		EXPECT_EQ(ServerEvents.size(), 1u) << "delay " << Delay;
		ServerEvents.clear();
	}
}

TEST_F(InProcessTransportTest, ReliableArrivesCompleteAndInOrderUnderHeavyLoss)
{
	FInProcessNetworkSettings Settings;
	Settings.UnreliableLossRate = 0.9f;
	Settings.DelayPolls = 2;
	Start(Settings);
	ConnectClient();
	std::vector<std::string> Sent;
	for (int32 Index = 0; Index < 200; ++Index)
	{
		Sent.push_back(std::to_string(Index));
		SendFromClient(ENetChannel::Reliable, Sent.back());
		SendFromClient(ENetChannel::Unreliable, "noise");
		// Polling now and then while sending makes messages fall due at different times instead of
		// in a single batch.
		if (Index % 7 == 0)
		{
			Server->Poll(ServerEvents);
		}
	}
	// The last messages are sent after the last poll in the loop above, at index 196, so they need
	// the delay of 2 plus one more poll.
	for (int32 Poll = 0; Poll < 3; ++Poll)
	{
		Server->Poll(ServerEvents);
	}
	EXPECT_EQ(Received(ServerEvents, ENetChannel::Reliable), Sent);
	EXPECT_LT(Received(ServerEvents, ENetChannel::Unreliable).size(), 200u);
}

// Runs one loss pattern: which of Count unreliable messages got through.
std::vector<std::string> SurvivorsOf(uint32 Seed, float LossRate, int32 Count)
{
	FInProcessNetworkSettings Settings;
	Settings.Seed = Seed;
	Settings.UnreliableLossRate = LossRate;
	FInProcessNetwork Network(Settings);
	auto Server = Network.CreateTransport("server");
	auto Client = Network.CreateTransport("client");
	Server->Listen(GamePort);
	const FConnectionId Id = Client->Connect("server", GamePort);
	std::vector<FTransportEvent> ServerEvents;
	std::vector<FTransportEvent> ClientEvents;
	Server->Poll(ServerEvents);
	// The client must see Connected before sending, or its messages would be refused and look like
	// losses.
	Client->Poll(ClientEvents);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Client->Send(Id, ENetChannel::Unreliable, Bytes(std::to_string(Index)));
	}
	Server->Poll(ServerEvents);
	return Received(ServerEvents, ENetChannel::Unreliable);
}

TEST(InProcessLossTest, SameSeedLosesTheSameMessages)
{
	EXPECT_EQ(SurvivorsOf(42, 0.3f, 500), SurvivorsOf(42, 0.3f, 500));
	EXPECT_NE(SurvivorsOf(42, 0.3f, 500), SurvivorsOf(43, 0.3f, 500));
}

TEST(InProcessLossTest, LossFollowsTheConfiguredRate)
{
	// With 4000 messages the tolerance of 0.03 is 120 messages: at a rate of 0.5, between 1880 and
	// 2120 may be lost. A much smaller count would let ordinary chance exceed it.
	constexpr int32 Count = 4000;
	for (const float Rate : {0.f, 0.1f, 0.5f, 1.f})
	{
		const double Lost = 1.0 - static_cast<double>(SurvivorsOf(7, Rate, Count).size()) / Count;
		EXPECT_NEAR(Lost, Rate, 0.03) << "rate " << Rate;
	}
}

TEST_F(InProcessTransportTest, HonoursTheRealNetworkSizeLimits)
{
	Start();
	ConnectClient();
	const size_t MaxUnreliable = Client->GetMaxUnreliableSize();
	const size_t MaxReliable = Client->GetMaxMessageSize();
	EXPECT_EQ(MaxUnreliable, NetTransportLimits::MaxUnreliableSize);
	EXPECT_EQ(MaxReliable, NetTransportLimits::MaxMessageSize);

	// Both limits are inclusive: the exact size passes and one byte more is refused with a log
	// line. A message too big for the unreliable channel still goes through the reliable one, so
	// three sends succeed and two are refused.
	EXPECT_TRUE(Client->Send(ClientToServer, ENetChannel::Unreliable, std::vector<uint8>(MaxUnreliable)));
	EXPECT_FALSE(Client->Send(ClientToServer, ENetChannel::Unreliable, std::vector<uint8>(MaxUnreliable + 1)));
	EXPECT_TRUE(Client->Send(ClientToServer, ENetChannel::Reliable, std::vector<uint8>(MaxUnreliable + 1)));
	EXPECT_TRUE(Client->Send(ClientToServer, ENetChannel::Reliable, std::vector<uint8>(MaxReliable)));
	EXPECT_FALSE(Client->Send(ClientToServer, ENetChannel::Reliable, std::vector<uint8>(MaxReliable + 1)));
	EXPECT_EQ(ClientLog.Lines.size(), 2u);

	Server->Poll(ServerEvents);
	EXPECT_EQ(ServerEvents.size(), 3u);
}

TEST_F(InProcessTransportTest, StatsCountPayloadPerConnection)
{
	FInProcessNetworkSettings Settings;
	Settings.UnreliableLossRate = 1.f;
	Start(Settings);
	ConnectClient();
	SendFromClient(ENetChannel::Reliable, "abcd");
	SendFromClient(ENetChannel::Unreliable, "lost");
	Server->Poll(ServerEvents);

	const FTransportStats Sent = Client->GetStats(ClientToServer);
	// The sender counts what it sent, including the lost message: 4 + 4 = 8 bytes. The receiver
	// counts only the 4 that arrived. Asking about an unknown id gives zeros instead of failing.
	EXPECT_EQ(Sent.MessagesSent, 2u);
	EXPECT_EQ(Sent.BytesSent, 8u);
	const FTransportStats Got = Server->GetStats(ServerToClient);
	EXPECT_EQ(Got.MessagesReceived, 1u);
	EXPECT_EQ(Got.BytesReceived, 4u);
	EXPECT_EQ(Server->GetStats(ServerToClient + 99).BytesReceived, 0u);
}
} // namespace

// Datagram faults under the channels: what each side received when both send interleaved reliable and numbered
// unreliable messages, then poll until the network is quiet.
struct FFaultyExchange
{
	std::vector<FTransportEvent> ServerEvents;
	std::vector<FTransportEvent> ClientEvents;
};

// Only the seed varies between callers. These percentages are whole numbers, unlike
// UnreliableLossRate, which is a fraction.
FInProcessNetworkSettings TwentyPercentFaults(uint32 Seed)
{
	FInProcessNetworkSettings Settings;
	Settings.Seed = Seed;
	Settings.DelayPolls = 1;
	Settings.LossPercent = 20;
	Settings.DuplicatePercent = 20;
	Settings.ReorderPercent = 20;
	Settings.JitterPolls = 3;
	return Settings;
}

FFaultyExchange ExchangeUnderFaults(const FInProcessNetworkSettings& Settings, int32 Count)
{
	FInProcessNetwork Network(Settings);
	auto Server = Network.CreateTransport("server");
	auto Client = Network.CreateTransport("client");
	Server->Listen(GamePort);
	const FConnectionId ToServer = Client->Connect("server", GamePort);
	FFaultyExchange Out;
	// The number of rounds is not fixed, because faults can hold up the connection itself. The
	// settings must allow a connection to be made, or this loop does not end.
	while (CountOf(Out.ServerEvents, EType::Connected) == 0 || CountOf(Out.ClientEvents, EType::Connected) == 0)
	{
		Server->Poll(Out.ServerEvents);
		Client->Poll(Out.ClientEvents);
	}
	const FConnectionId ToClient = Out.ServerEvents.front().Connection;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Client->Send(ToServer, ENetChannel::Reliable, Bytes("r" + std::to_string(Index)));
		Client->Send(ToServer, ENetChannel::Unreliable, Bytes(std::to_string(Index)));
		Server->Send(ToClient, ENetChannel::Reliable, Bytes("r" + std::to_string(Index)));
		Server->Send(ToClient, ENetChannel::Unreliable, Bytes(std::to_string(Index)));
		Server->Poll(Out.ServerEvents);
		Client->Poll(Out.ClientEvents);
	}
	// Extra rounds without new traffic give delayed or lost reliable messages time to get through.
	for (int32 Poll = 0; Poll < 200; ++Poll)
	{
		Server->Poll(Out.ServerEvents);
		Client->Poll(Out.ClientEvents);
	}
	return Out;
}

// Builds the list a complete reliable channel must yield: Numbered("r", 3) gives r0, r1, r2.
std::vector<std::string> Numbered(const char* Prefix, int32 Count)
{
	std::vector<std::string> Out;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Out.push_back(Prefix + std::to_string(Index));
	}
	return Out;
}

TEST(InProcessFaultTest, ReliableMessagesArriveOnceInOrderAndUnreliableOnesNeverTwiceNorLate)
{
	constexpr int32 Count = 300;
	const FFaultyExchange Exchange = ExchangeUnderFaults(TwentyPercentFaults(5), Count);
	for (const auto* Events : {&Exchange.ServerEvents, &Exchange.ClientEvents})
	{
		EXPECT_EQ(Received(*Events, ENetChannel::Reliable), Numbered("r", Count));
		const std::vector<std::string> Unreliable = Received(*Events, ENetChannel::Unreliable);
		// Some are lost or overtaken, none arrives twice or after a newer one.
		EXPECT_LT(Unreliable.size(), size_t(Count) * 9 / 10);
		// For 300 messages the bounds are 270 and 150. The upper one proves that faults really
		// happened, the lower one that the channel did not throw away too much.
		EXPECT_GT(Unreliable.size(), size_t(Count) / 2);
		// A strictly rising sequence rules out both faults at once: 4, 6, 6 fails as a repeat and
		// 4, 6, 5 as a late arrival. Gaps are allowed.
		for (size_t Index = 1; Index < Unreliable.size(); ++Index)
		{
			EXPECT_LT(std::stoi(Unreliable[Index - 1]), std::stoi(Unreliable[Index]));
		}
	}
}

TEST(InProcessFaultTest, TheSameSeedDealsTheSameFaults)
{
	// Compares unreliable survivors because the reliable list is the same for every seed and would
	// show no difference.
	const auto Trace = [](uint32 Seed) {
		const FFaultyExchange Exchange = ExchangeUnderFaults(TwentyPercentFaults(Seed), 100);
		return Received(Exchange.ServerEvents, ENetChannel::Unreliable);
	};
	EXPECT_EQ(Trace(11), Trace(11));
	EXPECT_NE(Trace(11), Trace(12));
}

TEST(InProcessFaultTest, WhatWasSentBeforeADisconnectArrivesBeforeIt)
{
	FInProcessNetwork Network(TwentyPercentFaults(3));
	auto Server = Network.CreateTransport("server");
	auto Client = Network.CreateTransport("client");
	Server->Listen(GamePort);
	const FConnectionId ToServer = Client->Connect("server", GamePort);
	std::vector<FTransportEvent> ServerEvents;
	std::vector<FTransportEvent> ClientEvents;
	for (int32 Poll = 0; Poll < 10; ++Poll)
	{
		Server->Poll(ServerEvents);
		Client->Poll(ClientEvents);
	}
	ASSERT_EQ(CountOf(ClientEvents, EType::Connected), 1u);
	// No polls happen between these sends and the Disconnect, so the whole batch is still
	// outstanding when the client closes.
	for (int32 Index = 0; Index < 50; ++Index)
	{
		Client->Send(ToServer, ENetChannel::Reliable, Bytes("r" + std::to_string(Index)));
	}
	Client->Disconnect(ToServer);
	// The cap turns a Disconnected event that never comes into a failed check instead of an
	// endless loop.
	for (int32 Poll = 0; Poll < 100 && CountOf(ServerEvents, EType::Disconnected) == 0; ++Poll)
	{
		Server->Poll(ServerEvents);
	}
	ASSERT_EQ(ServerEvents.back().Type, EType::Disconnected);
	EXPECT_EQ(Received(ServerEvents, ENetChannel::Reliable), Numbered("r", 50));
}
