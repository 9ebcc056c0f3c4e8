// A client never trusts the server's bytes more than the server trusts a client's: a Destroy record ends only what
// replication may end.

#include "NetTestFixture.h"

#include "engine/object/WeakObjectPtr.h"

class FClientTrust : public FNetFixture
{
protected:
	void SetUp() override
	{
		StartHost();
		AddClient();
		Pump();
		ASSERT_NE(OwnController(*Clients[0]), nullptr);
		ASSERT_NE(Clients[0]->GetWorld()->GetGameState(), nullptr);
	}

	void SendToClient(const std::vector<uint8>& Bytes)
	{
		FNetDriver* HostDriver = DriverOf(*Host);
		HostDriver->GetTransport().Send(
			HostDriver->GetLoggedInConnections()[0]->GetTransportId(), ENetChannel::Reliable, Bytes);
	}

	void SendDestroy(uint32 ActorId)
	{
		FNetWriter Writer;
		NetProtocol::WriteReplicationHeader(
			Writer, DriverOf(*Host)->GetLoggedInConnections()[0]->GetSendState().NextSequence++);
		NetProtocol::WriteRecordHeader(Writer, NetProtocol::ERecordKind::Destroy, ActorId);
		SendToClient(Writer.GetData());
	}

	uint32 ClientIdOf(const AActor* Actor) { return DriverOf(*Clients[0])->GetObjectMap().GetId(Actor); }
};

TEST_F(FClientTrust, ADestroyRecordLeavesTheGameStateAndTheClientsOwnController)
{
	FMachine& Client = *Clients[0];
	AGameStateBase* GameState = Client.GetWorld()->GetGameState();
	ANetTestController* Own = OwnController(Client);
	for (const AActor* Protected : {static_cast<const AActor*>(GameState), static_cast<const AActor*>(Own)})
	{
		Client.GetLog().ClearHistory();
		SendDestroy(ClientIdOf(Protected));
		Pump(1);
		EXPECT_TRUE(Client.GetLog().Contains("lives as long as this client's session")) << Protected->GetName();
		EXPECT_FALSE(Protected->IsPendingKill()) << Protected->GetName();
	}
	EXPECT_EQ(Client.GetWorld()->GetGameState(), GameState);
	// What came before this crashed: a welcome to a new world after the game state was destroyed.
	Host->ServerTravel(std::string(NetTestMap) + "?listen");
	Pump();
	EXPECT_NE(OwnController(Client), nullptr);
	EXPECT_NE(Client.GetWorld()->GetGameState(), nullptr);
}

TEST_F(FClientTrust, AnOrdinaryActorIsStillDestroyedByItsRecord)
{
	ANetTestActor* Actor = SpawnOnHost();
	Pump(2);
	ANetTestActor* Copy = CopyOf<ANetTestActor>(*Clients[0], *Host, Actor);
	ASSERT_NE(Copy, nullptr);
	SendDestroy(ClientIdOf(Copy));
	// The frame also collects the destroyed copy, so only a weak reference may look at it afterwards.
	const TWeakObjectPtr<ANetTestActor> WeakCopy(Copy);
	Pump(1);
	EXPECT_FALSE(WeakCopy.IsValid());
}

TEST_F(FClientTrust, AWorldForgetsItsGameStateAndGameModeWhenTheyAreDestroyed)
{
	UWorld* World = Host->GetWorld();
	World->GetGameState()->Destroy();
	World->GetAuthGameMode()->Destroy();
	EXPECT_EQ(World->GetGameState(), nullptr);
	EXPECT_EQ(World->GetAuthGameMode(), nullptr);
	// The machine goes on without them.
	Pump();
}
