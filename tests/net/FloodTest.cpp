// What one connection can make the server spend: no reassembly for strangers, a bounded queue, and a share of
// each frame that leaves room for everyone else.

#include "NetTestFixture.h"

class FFlood : public FNetFixture
{
protected:
	void SetUp() override
	{
		StartHost();
		AddClient();
		AddClient();
		Pump();
		ASSERT_NE(OwnController(Flooder()), nullptr);
		ASSERT_NE(OwnController(Honest()), nullptr);
	}

	FMachine& Flooder() { return *Clients[0]; }
	FMachine& Honest() { return *Clients[1]; }

	std::vector<uint8> Shout(int32 N)
	{
		FNetWriter Writer;
		APlayerController* Controller = OwnController(Flooder());
		NetProtocol::WriteRemoteCallHeader(Writer, DriverOf(Flooder())->GetObjectMap().GetId(Controller),
			RemoteFunctionId(*Controller->GetClass(), "Server_Shout"));
		Writer.WriteInt32(N);
		return Writer.GetData();
	}
};

TEST_F(FFlood, AFloodFromOneClientDoesNotStarveAnother)
{
	for (int32 N = 0; N < 40000; ++N)
	{
		SendRaw(Flooder(), Shout(N), ENetChannel::Unreliable);
	}
	ANetTestController* FlooderOnServer = ServerControllerOf(Flooder());
	ANetTestController* HonestOnServer = ServerControllerOf(Honest());
	for (int32 Frame = 0; Frame < 20; ++Frame)
	{
		OwnController(Honest())->Server_Say(Frame);
		Pump(1);
		// Every honest call is handled in the frame it arrives; the flood gets its share and no more.
		EXPECT_EQ(HonestOnServer->Said.size(), size_t(Frame) + 1);
		EXPECT_LE(FlooderOnServer->Shouted.size(), size_t(Frame + 1) * FNetDriver::MaxMessagesPerFrame);
	}
	EXPECT_TRUE(Host->GetLog().Contains("sends faster than the server handles"));
	// Unreliable messages over the limit are dropped; nobody is disconnected for them.
	EXPECT_EQ(DriverOf(*Host)->GetLoggedInConnections().size(), 2u);
	for (UNetConnection* Connection : DriverOf(*Host)->GetLoggedInConnections())
	{
		EXPECT_LE(Connection->GetIncomingBytes(), FNetDriver::MaxPendingBytes);
	}
}

TEST_F(FFlood, AReliableFloodOverTheLimitClosesThatConnectionOnly)
{
	for (size_t Sent = 0, N = 0; Sent <= 2 * FNetDriver::MaxPendingBytes; Sent += Shout(0).size(), ++N)
	{
		SendRaw(Flooder(), Shout(int32(N)), ENetChannel::Reliable);
	}
	Pump(2);
	EXPECT_TRUE(Host->GetLog().Contains("sends more than the server can take"));
	ASSERT_EQ(DriverOf(*Host)->GetLoggedInConnections().size(), 1u);
	OwnController(Honest())->Server_Say(1);
	Pump(2);
	EXPECT_EQ(ServerControllerOf(Honest())->Said, (std::vector<int32>{1}));
}

TEST_F(FFlood, AStrangerCannotMakeTheServerJoinFragments)
{
	std::unique_ptr<INetTransport> Stranger = Network->CreateTransport("stranger");
	const FConnectionId ToServer = Stranger->Connect("server", Port);
	std::vector<FTransportEvent> Events;
	for (int32 Frame = 0; Frame < 4; ++Frame)
	{
		Pump(1);
		Stranger->Poll(Events);
	}
	ASSERT_EQ(Events.size(), 2u) << "connected and welcomed";
	FNetWriter Fragment;
	NetProtocol::WriteFragment(Fragment, NetProtocol::MaxReassembledSize, 0, std::vector<uint8>(60000, 4));
	ASSERT_TRUE(Stranger->Send(ToServer, ENetChannel::Reliable, Fragment.GetData()));
	Pump(1);
	EXPECT_TRUE(Host->GetLog().Contains("a fragment before logging in"));
}
