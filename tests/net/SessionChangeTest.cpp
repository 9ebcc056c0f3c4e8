// Travel and reloads during a session: no machine runs a server call's body without authority, a reload costs
// honest clients nothing, and a client that travels starts afresh.

#include "NetTestFixture.h"

#include "engine/framework/GameplayStatics.h"

class FSessionChange : public FNetFixture
{
protected:
	void SetUp() override
	{
		StartHost();
		AddClient();
		Pump();
		ASSERT_NE(OwnController(*Clients[0]), nullptr);
	}

	UNetConnection* ServerSideOf(size_t Client)
	{
		const std::vector<UNetConnection*> Connections = DriverOf(*Host)->GetLoggedInConnections();
		return Client < Connections.size() ? Connections[Client] : nullptr;
	}
};

TEST_F(FSessionChange, WithoutANetworkAServerCallOnACopyWithoutAuthorityIsAbsorbed)
{
	FMachineSettings Settings;
	Settings.Name = "alone";
	Settings.DefaultMap = NetTestEntryMap;
	FMachine Alone(Settings);
	Alone.Start();
	struct FCase
	{
		ENetRole Role;
		int32 Touches;
	};
	for (const FCase& Case : {FCase{ROLE_SimulatedProxy, 0}, FCase{ROLE_AutonomousProxy, 0}, FCase{ROLE_Authority, 1}})
	{
		ANetTestActor* Actor = Alone.GetWorld()->SpawnActor<ANetTestActor>();
		Actor->SetRole(Case.Role);
		Actor->Server_Touch();
		EXPECT_EQ(Actor->Touches, Case.Touches) << "role " << int32(Case.Role);
	}
}

TEST_F(FSessionChange, AConnectedClientThatTravelsLeavesTheOldSessionsWorldAtOnce)
{
	FMachine& Client = *Clients[0];
	Client.ClientTravel("nowhere:7777");
	Pump(1);
	// The old session's copies are gone before anything of them could tick without their network.
	EXPECT_EQ(Client.GetWorld()->GetMapName(), "NetTestEntry");
	EXPECT_EQ(Client.GetWorld()->GetNetMode(), NM_Standalone);
	EXPECT_TRUE(ActorsOf<ANetTestController>(Client).size() <= 1u);
	Pump();
	EXPECT_TRUE(Client.GetLog().Contains("nothing listens"));
	EXPECT_EQ(DriverOf(*Host)->GetLoggedInConnections().size(), 0u);
}

TEST_F(FSessionChange, AHostThatJoinsElsewhereMidMatchSendsItsClientsHome)
{
	Host->ClientTravel("nowhere:7777");
	Pump(1);
	EXPECT_EQ(Host->GetWorld()->GetNetMode(), NM_Standalone);
	EXPECT_TRUE(ActorsOf<ANetTestController>(*Host).size() <= 1u);
	Pump();
	// Nobody answered: the host is back on its own default map.
	EXPECT_EQ(Host->GetWorld()->GetMapName(), "NetTestMap");
	EXPECT_EQ(Clients[0]->GetWorld()->GetMapName(), "NetTestEntry");
	EXPECT_TRUE(Clients[0]->GetLog().Contains("connection to the server was lost"));
}

TEST_F(FSessionChange, CallsThatArriveDuringAReloadCostNoStrikes)
{
	for (int32 Reload = 0; Reload < 3; ++Reload)
	{
		Host->ServerTravel(std::string(NetTestMap) + "?listen");
		// The client goes on calling until the new map reaches it.
		for (int32 Frame = 0; Frame < 6; ++Frame)
		{
			if (ANetTestController* Own = OwnController(*Clients[0]))
			{
				Own->Server_Say(Frame);
				Own->Server_Shout(Frame);
			}
			Pump(1);
		}
		Pump();
	}
	ASSERT_NE(ServerSideOf(0), nullptr);
	EXPECT_EQ(ServerSideOf(0)->GetStrikes(), 0);
	EXPECT_FALSE(Host->GetLog().Contains("before logging in"));
}

TEST_F(FSessionChange, StrikesAreForgivenOnePerTenSecondsOfGoodTraffic)
{
	for (int32 Strike = 0; Strike < FNetDriver::MaxStrikes - 1; ++Strike)
	{
		SendRaw(*Clients[0], {0xEE});
	}
	Pump(1);
	ASSERT_EQ(ServerSideOf(0)->GetStrikes(), FNetDriver::MaxStrikes - 1);
	// A minute of honest calls, one a second.
	for (int32 Second = 0; Second < 60; ++Second)
	{
		OwnController(*Clients[0])->Server_Say(Second);
		Pump(60);
	}
	// Forgiven at the calls of seconds 10, 20, 30, 40 and 50.
	EXPECT_EQ(ServerSideOf(0)->GetStrikes(), FNetDriver::MaxStrikes - 1 - 5);
	// So a few more faults, spread out, no longer end an honest connection.
	SendRaw(*Clients[0], {0xEE});
	Pump(1);
	EXPECT_EQ(DriverOf(*Host)->GetLoggedInConnections().size(), 1u);
}

TEST_F(FSessionChange, AClientThatTravelsBackGetsAFreshConnection)
{
	for (int32 Strike = 0; Strike < FNetDriver::MaxStrikes - 1; ++Strike)
	{
		SendRaw(*Clients[0], {0xEE});
	}
	Pump(1);
	const FConnectionId Before = ServerSideOf(0)->GetTransportId();
	Clients[0]->ClientTravel("server:7777");
	Pump();
	ASSERT_NE(ServerSideOf(0), nullptr);
	EXPECT_NE(ServerSideOf(0)->GetTransportId(), Before);
	EXPECT_EQ(ServerSideOf(0)->GetStrikes(), 0);
	EXPECT_EQ(DriverOf(*Host)->GetLoggedInConnections().size(), 1u);
	EXPECT_EQ(ActorsOf<ANetTestController>(*Host).size(), 2u);
	ASSERT_NE(OwnController(*Clients[0]), nullptr);
	OwnController(*Clients[0])->Server_Say(7);
	Pump(2);
	EXPECT_EQ(ServerControllerOf(*Clients[0])->Said, (std::vector<int32>{7}));
}
