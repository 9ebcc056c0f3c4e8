/*
 * Checks on which machine the body of a remote call runs, given where it is called and who owns
 * the actor, with a listen server and its clients in one process. Most tests call the function on
 * one machine's object, pump frames so the message crosses, and read what the bodies recorded on
 * the objects. Others write the message by hand and send it raw, which gets past the calling
 * client's own check and tests the server's. What another machine received can only be read after
 * a Pump, while a body that runs in place shows its effect straight after the call.
 */
#include "NetTestFixture.h"

#include "engine/framework/GameplayStatics.h"

class FRemoteCall : public FNetFixture
{
protected:
	// Eight frames, the default of Pump, are enough for both clients to log in, so the tests can
	// use their controllers without checking for null.
	void SetUp() override
	{
		StartHost();
		AddClient();
		AddClient();
		Pump();
	}

	FMachine& Client1() { return *Clients[0]; }
	FMachine& Client2() { return *Clients[1]; }
	// Player 0 in the host's world is the host's own player, who has no connection; the
	// controllers of the clients come from ServerControllerOf.
	ANetTestController* HostController()
	{
		return Cast<ANetTestController>(UGameplayStatics::GetPlayerController(Host->GetWorld(), 0));
	}
};

TEST_F(FRemoteCall, AServerCallFromTheOwningClientRunsOnTheServerOnly)
{
	OwnController(Client1())->Server_Say(5);
	// Nothing runs on the calling client, neither now nor later: the value turns up only in the
	// server's controller with the same network id.
	EXPECT_TRUE(OwnController(Client1())->Said.empty());
	// Pump ticks the host before the clients, so what a client sends in its tick of the first
	// frame can reach the host only in the second.
	Pump(2);
	EXPECT_EQ(ServerControllerOf(Client1())->Said, (std::vector<int32>{5}));
}

TEST_F(FRemoteCall, AServerCallMadeOnTheServerRunsAtOnce)
{
	HostController()->Server_Say(3);
	EXPECT_EQ(HostController()->Said, (std::vector<int32>{3}));
}

TEST_F(FRemoteCall, AServerCallOnAnActorTheClientDoesNotOwnIsDroppedOnBothSides)
{
	ANetTestActor* Actor = SpawnOnHost();
	// Ownership goes through the server's controller of Client2, which makes Client2 the one
	// client allowed to call the actor's server functions.
	Actor->SetOwner(ServerControllerOf(Client2()));
	Pump(2);

	CopyOf<ANetTestActor>(Client1(), *Host, Actor)->Server_Touch();
	EXPECT_TRUE(Client1().GetLog().Contains("Server_Touch on"));
	EXPECT_TRUE(Client1().GetLog().Contains("this client does not own the actor"));
	// A client that skips its own check is refused by the server.
	FNetWriter Forged;
	// The function is called without arguments, so this header of actor id and function id is the
	// whole message.
	NetProtocol::WriteRemoteCallHeader(
		Forged, DriverOf(*Host)->GetObjectMap().GetId(Actor), RemoteFunctionId(*Actor->GetClass(), "Server_Touch"));
	SendRaw(Client1(), Forged.GetData());
	Pump(2);
	EXPECT_EQ(Actor->Touches, 0);
	EXPECT_TRUE(Host->GetLog().Contains("the sending client does not own the actor"));

	// The same call from the owner gets through, which shows that the two refusals came from
	// ownership and not from a missing actor or a wrong id.
	CopyOf<ANetTestActor>(Client2(), *Host, Actor)->Server_Touch();
	Pump(2);
	EXPECT_EQ(Actor->Touches, 1);
}

TEST_F(FRemoteCall, AServerCallOnTheGameStateFromAClientIsDropped)
{
	// Owned by no client: the engine drops it, which is why only the host can skip a phase.
	ANetTestActor* Unowned = SpawnOnHost();
	// The client needs its copy before CopyOf can find it; without these frames the next line
	// would dereference null.
	Pump(2);
	CopyOf<ANetTestActor>(Client1(), *Host, Unowned)->Server_Touch();
	Pump(2);
	EXPECT_EQ(Unowned->Touches, 0);
}

TEST_F(FRemoteCall, AMulticastFromTheServerRunsOnEveryMachineAndFromAClientOnlyThere)
{
	ANetTestActor* Actor = SpawnOnHost();
	// Called before the actor was ever replicated: the call brings the actor along.
	Actor->Net_PingReliable(7);
	// The server runs its own body inside the call, before any frame is pumped.
	EXPECT_EQ(Actor->Pings, (std::vector<int32>{7}));
	Pump(2);
	for (FMachine* Client : {&Client1(), &Client2()})
	{
		EXPECT_EQ(CopyOf<ANetTestActor>(*Client, *Host, Actor)->Pings, (std::vector<int32>{7}));
	}

	// On a client a multicast runs in place and is not passed on: only this copy gains the 8,
	// while the host and Client2 keep just the 7.
	CopyOf<ANetTestActor>(Client1(), *Host, Actor)->Net_Ping(8);
	Pump(2);
	EXPECT_EQ(CopyOf<ANetTestActor>(Client1(), *Host, Actor)->Pings, (std::vector<int32>{7, 8}));
	EXPECT_EQ(CopyOf<ANetTestActor>(Client2(), *Host, Actor)->Pings, (std::vector<int32>{7}));
	EXPECT_EQ(Actor->Pings, (std::vector<int32>{7}));
}

TEST_F(FRemoteCall, AClientCallGoesToTheOwningClientOrRunsAtOnceForTheHostsOwnController)
{
	ServerControllerOf(Client2())->Client_Hello(11);
	// This controller belongs to a remote player, so the host sends the call away and does not run
	// the body itself.
	EXPECT_TRUE(ServerControllerOf(Client2())->Hellos.empty());
	HostController()->Client_Hello(12);
	EXPECT_EQ(HostController()->Hellos, (std::vector<int32>{12}));
	Pump(2);
	EXPECT_EQ(OwnController(Client2())->Hellos, (std::vector<int32>{11}));
	EXPECT_TRUE(OwnController(Client1())->Hellos.empty());

	// Called on the client that owns the controller, the function is already where it should run,
	// so no Pump is needed.
	OwnController(Client1())->Client_Hello(13);
	EXPECT_EQ(OwnController(Client1())->Hellos, (std::vector<int32>{13}));
}

TEST_F(FRemoteCall, AFailedValidationRunsNothingReportsTheCheckAndClosesTheConnection)
{
	ANetTestController* OnServer = ServerControllerOf(Client1());
	// 0.5 passes the validation and reaches the body; the 1.5 sent further down does not.
	OwnController(Client1())->Server_Checked(0.5f);
	Pump(2);
	EXPECT_EQ(OnServer->Checked, (std::vector<float>{0.5f}));

	auto* GameMode = Cast<ANetTestGameMode>(Host->GetWorld()->GetAuthGameMode());
	// The trace may already hold entries from earlier in the session, so only what is added after
	// this point is compared.
	const size_t TraceBefore = GameMode->Trace.size();
	OwnController(Client1())->Server_Checked(1.5f);
	Pump(2);
	// The body never ran; the player was logged out.
	EXPECT_EQ(std::vector<std::string>(
				  GameMode->Trace.begin() + static_cast<std::ptrdiff_t>(TraceBefore), GameMode->Trace.end()),
		(std::vector<std::string>{"Logout"}));
	EXPECT_TRUE(Host->GetLog().Contains("Server_Checked_Validate"));
	EXPECT_TRUE(Host->GetLog().Contains("failed its validation"));
	// The host's own controller and that of Client2 remain.
	EXPECT_EQ(ActorsOf<ANetTestController>(*Host).size(), 2u);
	EXPECT_EQ(Client1().GetWorld()->GetMapName(), "NetTestEntry");
}

TEST_F(FRemoteCall, WithoutANetworkEveryCallRunsAtOnce)
{
	// With no transport and no "?listen" on the map, this machine plays alone and has authority
	// over its actors, so server, client and multicast calls all run in place.
	FMachineSettings Settings;
	Settings.Name = "alone";
	Settings.DefaultMap = NetTestMap;
	FMachine Alone(Settings);
	Alone.Start();
	auto* Controller = Cast<ANetTestController>(UGameplayStatics::GetPlayerController(Alone.GetWorld(), 0));
	ASSERT_NE(Controller, nullptr);
	Controller->Server_Say(1);
	Controller->Client_Hello(2);
	ANetTestActor* Actor = Alone.GetWorld()->SpawnActor<ANetTestActor>();
	Actor->Net_Ping(3);
	Actor->Server_Touch();
	EXPECT_EQ(Controller->Said, (std::vector<int32>{1}));
	EXPECT_EQ(Controller->Hellos, (std::vector<int32>{2}));
	EXPECT_EQ(Actor->Pings, (std::vector<int32>{3}));
	EXPECT_EQ(Actor->Touches, 1);
}

// One client on a network that loses unreliable messages at a rate of one half. The fixed seed
// makes the losses repeat from run to run.
class FLossyRemoteCall : public FNetFixture
{
protected:
	void SetUp() override
	{
		FInProcessNetworkSettings Settings;
		Settings.UnreliableLossRate = 0.5f;
		Settings.Seed = 42;
		UseNetwork(Settings);
		StartHost();
		AddClient();
		Pump();
	}
};

TEST_F(FLossyRemoteCall, UnreliableCallsMayBeLostAndReliableOnesArriveOnceInOrder)
{
	ANetTestController* Own = OwnController(*Clients[0]);
	ASSERT_NE(Own, nullptr);
	std::vector<int32> Expected;
	for (int32 I = 0; I < 200; ++I)
	{
		Own->Server_Say(I);
		Own->Server_Shout(I);
		Expected.push_back(I);
		// Calls pile up between frames: call 0 goes alone, then ten at a time up to 190, and the
		// last nine, 191 to 199, wait for the final Pump. Order must hold both within a batch and
		// between batches.
		if (I % 10 == 0)
		{
			Pump(1);
		}
	}
	Pump(4);
	ANetTestController* OnServer = ServerControllerOf(*Clients[0]);
	EXPECT_EQ(OnServer->Said, Expected);
	// At a loss rate of one half about 100 of the 200 calls should arrive. The limits accept 51 to
	// 149, which rules out a channel that loses nothing or nearly everything without depending on
	// an exact count.
	EXPECT_GT(OnServer->Shouted.size(), 50u);
	EXPECT_LT(OnServer->Shouted.size(), 150u);
}

TEST(RemoteFunctionIds, EachRemoteFunctionOfAClassHasItsOwnIdBothWays)
{
	FRemoteFunctionTable Table;
	for (const UClass* Class : {ANetTestActor::StaticClass(), ANetTestController::StaticClass()})
	{
		uint32 Id = 0;
		// Ids start at 0 and have no gaps, so the first null marks the end of the class's
		// functions. IdOf must lead back to the id that Find was given.
		for (UFunction* Function = nullptr; (Function = Table.Find(*Class, Id)) != nullptr; ++Id)
		{
			EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Net)) << Function->GetName();
			uint32 Back = 0;
			ASSERT_TRUE(Table.IdOf(*Class, *Function, Back)) << Function->GetName();
			EXPECT_EQ(Back, Id) << Function->GetName();
		}
		// Without this, a class with no remote functions would pass, as the loop would check
		// nothing.
		EXPECT_GT(Id, 0u) << Class->GetName();
	}
	// RemoteFunctionId returns an id past the end for a name it cannot find, so a non-null result
	// shows that the name was really matched.
	EXPECT_NE(Table.Find(*ANetTestController::StaticClass(),
				  RemoteFunctionId(*ANetTestController::StaticClass(), "Server_Say")),
		nullptr);
	EXPECT_EQ(Table.Find(*ANetTestController::StaticClass(), 0xFFFFFFFFu), nullptr);
	// The value must be stable within a process, because a client compares the one in the server's
	// welcome with its own and leaves when they differ.
	EXPECT_EQ(FRemoteFunctionTable::Fingerprint(), FRemoteFunctionTable::Fingerprint());
}

TEST_F(FRemoteCall, ACallByIdRunsThatFunctionAndAnUnknownIdIsRefusedWithAStrike)
{
	const UClass& Class = *ServerControllerOf(Client1())->GetClass();
	const uint32 ControllerId = DriverOf(*Host)->GetObjectMap().GetId(ServerControllerOf(Client1()));
	FNetWriter Say;
	NetProtocol::WriteRemoteCallHeader(Say, ControllerId, RemoteFunctionId(Class, "Server_Say"));
	// Arguments follow the header directly; here it is the single int32 of Server_Say.
	Say.WriteInt32(41);
	SendRaw(Client1(), Say.GetData());
	Pump(2);
	EXPECT_EQ(ServerControllerOf(Client1())->Said, (std::vector<int32>{41}));

	FNetWriter Unknown;
	NetProtocol::WriteRemoteCallHeader(Unknown, ControllerId, RemoteFunctionId(Class, "Server_NoSuchCall"));
	Unknown.WriteInt32(42);
	SendRaw(Client1(), Unknown.GetData());
	Pump(2);
	EXPECT_TRUE(Host->GetLog().Contains("has no remote function of that id"));
	// One unknown id costs a strike but not the connection, so the controller can still be looked
	// up below.
	EXPECT_TRUE(Host->GetLog().Contains("refused remote call; dropped (1 of"));
	EXPECT_EQ(ServerControllerOf(Client1())->Said, (std::vector<int32>{41}));
}

TEST_F(FRemoteCall, AClientWhoseFunctionIdsDifferFromTheServersLeaves)
{
	FNetWriter Welcome;
	// Flipping the lowest bit guarantees a mismatch, since both machines share one process and so
	// compute the same fingerprint. The map is a real one, which leaves the fingerprint as the
	// reason to go.
	NetProtocol::WriteWelcome(Welcome, {FRemoteFunctionTable::Fingerprint() ^ 1u, 1, NetTestMap});
	FNetDriver* HostNet = DriverOf(*Host);
	HostNet->GetTransport().Send(
		HostNet->GetLoggedInConnections()[0]->GetTransportId(), ENetChannel::Reliable, Welcome.GetData());
	Pump(2);
	EXPECT_TRUE(Client1().GetLog().Contains("numbers its remote functions otherwise"));
	// Only Client2 is still logged in.
	EXPECT_EQ(HostNet->GetLoggedInConnections().size(), 1u);
}
