/*
 * Follows players through a session: logging in, leaving, losing the server, finding none, and
 * travelling to another map with it. Each test starts machines through the shared fixture, pumps
 * them until messages have settled, and then compares the worlds on both sides. The counts include
 * the host, which is a player with a controller and a player state of its own.
 */
#include "NetTestFixture.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/framework/PlayerState.h"

using FLogin = FNetFixture;

TEST_F(FLogin, TheHostLogsInBeforeBeginPlayAndClientsAfterTheyLoadedTheMap)
{
	StartHost();
	FMachine& Client1 = AddClient();
	FMachine& Client2 = AddClient();
	Pump();

	auto* GameMode = Cast<ANetTestGameMode>(Host->GetWorld()->GetAuthGameMode());
	ASSERT_NE(GameMode, nullptr);
	// The game mode appends to Trace as things happen, so this one comparison checks the order as
	// well as the number of logins.
	EXPECT_EQ(GameMode->Trace, (std::vector<std::string>{"Login local", "BeginPlay", "Login remote", "Login remote"}));
	EXPECT_EQ(ActorsOf<ANetTestController>(*Host).size(), 3u);
	for (FMachine* Client : {&Client1, &Client2})
	{
		// The world reports the last part of the path: /Game/Maps/NetTestMap becomes NetTestMap.
		EXPECT_EQ(Client->GetWorld()->GetMapName(), "NetTestMap");
		EXPECT_EQ(Client->GetWorld()->GetNetMode(), NM_Client);
		// A client holds its own controller only, as an autonomous proxy, and every player's state.
		const std::vector<ANetTestController*> Controllers = ActorsOf<ANetTestController>(*Client);
		ASSERT_EQ(Controllers.size(), 1u);
		EXPECT_EQ(Controllers[0]->GetLocalRole(), ROLE_AutonomousProxy);
		EXPECT_TRUE(Controllers[0]->IsLocalController());
		EXPECT_EQ(ActorsOf<APlayerState>(*Client).size(), 3u);
		EXPECT_NE(Cast<ANetTestGameState>(Client->GetWorld()->GetGameState()), nullptr);
		// The game mode exists on the server only.
		EXPECT_EQ(UGameplayStatics::GetGameMode(Client->GetWorld()), nullptr);
	}
	// On the server, every client's controller is remote and the host's is local.
	int32 Local = 0;
	for (ANetTestController* Controller : ActorsOf<ANetTestController>(*Host))
	{
		Local += Controller->IsLocalController() ? 1 : 0;
	}
	EXPECT_EQ(Local, 1);
}

TEST_F(FLogin, AClientThatDisconnectsIsLoggedOutAndReferencesToHisControllerReadNull)
{
	StartHost();
	AddClient();
	AddClient();
	Pump();
	// After the client is gone this pointer serves only for comparison and must not be
	// dereferenced, as the controller it named has been destroyed.
	ANetTestController* Leaving = ServerControllerOf(*Clients[0]);
	ASSERT_NE(Leaving, nullptr);
	auto* GameState = Cast<ANetTestGameState>(Host->GetWorld()->GetGameState());
	ASSERT_TRUE(GameState->Controllers.Contains(Leaving));

	// Destroys the machine but keeps its slot, so the remaining client is still Clients[1].
	Clients[0].reset();
	Pump();

	EXPECT_TRUE(Host->GetLog().Contains("left"));
	EXPECT_EQ(ActorsOf<ANetTestController>(*Host).size(), 2u);
	EXPECT_EQ(ActorsOf<APlayerState>(*Host).size(), 2u);
	// The entry is not removed but reads null: the host and two clients gave three entries, and
	// three remain.
	EXPECT_EQ(GameState->Controllers.Num(), 3);
	EXPECT_FALSE(GameState->Controllers.Contains(Leaving));
	EXPECT_TRUE(GameState->Controllers.Contains(nullptr));
	// The remaining client lost that player's state too.
	EXPECT_EQ(ActorsOf<APlayerState>(*Clients[1]).size(), 2u);
}

TEST_F(FLogin, AClientWhoseServerGoesAwayReturnsToItsDefaultMap)
{
	StartHost();
	FMachine& Client = AddClient();
	Pump();
	ASSERT_EQ(Client.GetWorld()->GetMapName(), "NetTestMap");

	Host.reset();
	Pump();

	EXPECT_TRUE(Client.GetLog().Contains("connection to the server was lost"));
	EXPECT_EQ(Client.GetWorld()->GetMapName(), "NetTestEntry");
	EXPECT_EQ(Client.GetWorld()->GetNetMode(), NM_Standalone);
	EXPECT_EQ(Client.GetNetDriver(), nullptr);
}

TEST_F(FLogin, AClientThatFindsNoServerStaysPlayable)
{
	// No host was started, so nobody answers and the client stays on its entry map.
	FMachine& Client = AddClient();
	Pump();
	EXPECT_TRUE(Client.GetLog().Contains("nothing listens"));
	EXPECT_EQ(Client.GetWorld()->GetMapName(), "NetTestEntry");
}

TEST_F(FLogin, AfterServerTravelEveryClientLoadsTheNewMapAndLogsInAgain)
{
	StartHost();
	FMachine& Client = AddClient();
	Pump();
	Host->ServerTravel(std::string(NetTestOtherMap) + "?listen");
	Pump();

	EXPECT_EQ(Host->GetWorld()->GetMapName(), "NetTestOtherMap");
	EXPECT_EQ(Client.GetWorld()->GetMapName(), "NetTestOtherMap");
	// One for the host and one for the client; more would mean that controllers of the old world
	// were left over.
	EXPECT_EQ(ActorsOf<ANetTestController>(*Host).size(), 2u);
	ASSERT_NE(OwnController(Client), nullptr);
	EXPECT_EQ(ActorsOf<ANetTestController>(Client).size(), 1u);
}
