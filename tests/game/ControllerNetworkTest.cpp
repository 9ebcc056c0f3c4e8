// A listen server on the shipped level and one client: the client's orders reach the server through his
// controller's server calls, and the server's bodies act only for the sending player.

#include "UnitNetworkFixture.h"

#include "game/Orvalis_GameState.h"

namespace
{
constexpr int32 Home = 0;

class ControllerNetworkTest : public UnitNetworkTest
{
protected:
	void SetUp() override
	{
		UnitNetworkTest::SetUp();
		if (IsSkipped())
		{
			return;
		}
		HostController = Cast<AMousePlayerController>(GameMode->PlayerControllerList[0]);
		ASSERT_TRUE(Session.PumpUntil([&] {
			Own = FirstPlayerControllerOf<AMousePlayerController>(Client());
			return Own && Own->MyPlayerState && Own->GameState;
		}));
		ServerState = ClientController->MyPlayerState;
		ASSERT_NE(ServerState, nullptr);
	}

	// Destroyed, and perhaps collected already.
	static bool IsGone(const TWeakObjectPtr<AUnit>& Unit) { return !IsValid(Unit.Get()); }

	// Pumps long enough for a call to arrive and its effects to come back.
	void Settle() { Session.Pump(20); }

	AMousePlayerController* HostController = nullptr;
	// The client's own controller, on the client.
	AMousePlayerController* Own = nullptr;
	AOrvalis_PlayerState* ServerState = nullptr;
};

TEST_F(ControllerNetworkTest, AClientsConstructionIsSpawnedAndPaidOnTheServer)
{
	SpawnUnit(ABP_Hunter::StaticClass(), Home, ClientController, 1);
	ASSERT_NE(ClientCopyOf(1), nullptr);
	const int32 OwnedBefore = ServerState->OwningUnits.Num();
	BeginServerPhase(5);

	EXPECT_EQ(Own->SpawnUnit(ABP_Scout::StaticClass(), Home), nullptr);
	ASSERT_TRUE(Session.PumpUntil([&] { return ServerState->OwningUnits.Num() == OwnedBefore + 1; }));

	AUnit* Built = ServerState->OwningUnits.Last();
	EXPECT_TRUE(Built->IsA(ABP_Scout::StaticClass()));
	EXPECT_EQ(Built->GetOwner(), ClientController);
	EXPECT_EQ(Built->OwningPlayerID, 1);
	EXPECT_EQ(Built->PlanetOrbiting, HostPlanet(Home));
	EXPECT_FLOAT_EQ(ServerState->Resources, 20.0f - ABP_Scout::Design.ConstructionCost);
	// The balance the server holds reaches the client.
	EXPECT_TRUE(Session.PumpUntil([&] { return Own->MyPlayerState->Resources == ServerState->Resources; }));
}

TEST_F(ControllerNetworkTest, TheServerRefusesAConstructionWhereThePlayerIsNotOrThatHeCannotPay)
{
	struct FCase
	{
		const char* Name;
		UClass* Class;
		int32 PlanetId;
		float Resources;
	};
	const int32 Elsewhere = GameMode->Planets.Num() - 1;
	ASSERT_NE(Elsewhere, Home);
	const FCase Cases[] = {
		{"a planet without his units", ABP_Hunter::StaticClass(), Elsewhere, 100.0f},
		{"no planet of that id", ABP_Hunter::StaticClass(), 9999, 100.0f},
		{"not enough resources", ABP_Wormholegenerator::StaticClass(), Home, 9.0f},
	};
	BeginServerPhase(5);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ServerState->Resources = Case.Resources;
		const int32 ActorsBefore = Host().GetWorld()->GetActors().Num();
		Own->SpawnUnit(Case.Class, Case.PlanetId);
		Settle();
		EXPECT_EQ(Host().GetWorld()->GetActors().Num(), ActorsBefore);
		EXPECT_FLOAT_EQ(ServerState->Resources, Case.Resources);
	}
	EXPECT_TRUE(Host().GetLog().Contains("Server_SpawnUnit refused"));
	// His home planet needs no unit of his there.
	ServerState->Resources = 20.0f;
	Own->SpawnUnit(ABP_Hunter::StaticClass(), ServerState->HomePlanet);
	EXPECT_TRUE(Session.PumpUntil([&] { return ServerState->OwningUnits.Num() == 1; }));
}

TEST_F(ControllerNetworkTest, AClientsHunterTakesOneShipOfHisPlanetPerRoundAndHisOwnUnitsOnlyAsMarked)
{
	const TWeakObjectPtr<AUnit> FirstShip = SpawnUnit(ABP_Hunter::StaticClass(), Home, HostController, 0);
	const TWeakObjectPtr<AUnit> SecondShip = SpawnUnit(ABP_Scout::StaticClass(), Home, HostController, 0);
	AUnit* HostsStructure = SpawnUnit(ABP_Shipyard::StaticClass(), Home, HostController, 0);
	const TWeakObjectPtr<AUnit> Hunter = SpawnUnit(ABP_Hunter::StaticClass(), Home, ClientController, 1);
	const auto CopyOfServer = [&](const AUnit* Unit) {
		return FindOnClient<AUnit>([&](AUnit* Copy) {
			return Copy->GetClass() == Unit->GetClass() && Copy->OwningPlayerID == Unit->OwningPlayerID &&
				Copy->PlanetOrbiting;
		});
	};
	ASSERT_TRUE(Session.PumpUntil([&] {
		return CopyOfServer(FirstShip.Get()) && CopyOfServer(SecondShip.Get()) && CopyOfServer(HostsStructure) &&
			CopyOfServer(Hunter.Get());
	}));
	AUnit* FirstCopy = CopyOfServer(FirstShip.Get());
	AUnit* SecondCopy = CopyOfServer(SecondShip.Get());
	AUnit* StructureCopy = CopyOfServer(HostsStructure);
	AUnit* HuntersCopy = CopyOfServer(Hunter.Get());
	BeginServerPhase(3);

	// A hunter attacks ships, not structures; and one target a round.
	Own->DestroyUnit(StructureCopy);
	Settle();
	EXPECT_FALSE(HostsStructure->IsPendingKill());
	Own->DestroyUnit(FirstCopy);
	EXPECT_TRUE(Session.PumpUntil([&] { return IsGone(FirstShip); }));
	Own->DestroyUnit(SecondCopy);
	Settle();
	EXPECT_FALSE(IsGone(SecondShip));
	// In the next round he may attack again.
	BeginServerPhase(2, 2);
	Own->DestroyUnit(SecondCopy);
	EXPECT_TRUE(Session.PumpUntil([&] { return IsGone(SecondShip); }));

	// His own unit goes only in phase 2 and only as the server has it marked.
	Own->DestroyUnit(HuntersCopy);
	Settle();
	EXPECT_FALSE(IsGone(Hunter));
	Hunter->bMarkedForDestruction = true;
	Own->DestroyUnit(HuntersCopy);
	EXPECT_TRUE(Session.PumpUntil([&] { return IsGone(Hunter); }));
	EXPECT_FALSE(ServerState->OwningUnits.Contains(Hunter.Get()));
	EXPECT_TRUE(Host().GetLog().Contains("Server_DestroyUnit refused: none of his units could attack it"));
	EXPECT_TRUE(Host().GetLog().Contains(
		"Server_DestroyUnit refused: each of his units that could attack it has taken its target"));
	EXPECT_TRUE(Host().GetLog().Contains("Server_DestroyUnit refused: his own unit is not marked"));
}

TEST_F(ControllerNetworkTest, AClientDeclaresReadinessAndSpendsOnlyForHimself)
{
	AOrvalis_GameState* ServerGameState = GameStateOf<AOrvalis_GameState>(Host());
	ASSERT_EQ(ServerGameState->PlayerPhaseCompleted, (TArray<bool>{false, false}));
	// Another player's id, or one outside the list that would end the phase for everybody.
	for (const int32 Named : {0, 7})
	{
		SCOPED_TRACE(Named);
		Own->NextPhase(Named, true);
		ASSERT_TRUE(Session.PumpUntil([&] {
			return ServerGameState->PlayerPhaseCompleted == TArray<bool>{false, true};
		}));
		EXPECT_EQ(ServerGameState->CurrentPhase, 1);
		Own->NextPhase(1, false);
		ASSERT_TRUE(Session.PumpUntil([&] {
			return ServerGameState->PlayerPhaseCompleted == TArray<bool>{false, false};
		}));
	}

	Own->SpendResources(5.0f);
	ASSERT_TRUE(Session.PumpUntil([&] { return ServerState->Resources == 15.0f; }));
	Own->SpendResources(-50.0f);
	Settle();
	EXPECT_FLOAT_EQ(ServerState->Resources, 15.0f);
	EXPECT_FLOAT_EQ(HostController->MyPlayerState->Resources, 20.0f);
}

TEST_F(ControllerNetworkTest, TheServerResolvesForItsOwnPlayerOnly)
{
	APlanet* Planet = HostPlanet(Home);
	Planet->State = VisibilityState::Visible;
	Own->Server_VisibilityChange();
	Session.Pump(90);
	EXPECT_EQ(Planet->State, VisibilityState::Visible);
	EXPECT_TRUE(Host().GetLog().Contains("Server_VisibilityChange refused: each machine resolves its own player"));
	// The client's own resolution runs on his machine and sends what the server must carry out.
	const TWeakObjectPtr<AUnit> Hunter = SpawnUnit(ABP_Hunter::StaticClass(), Home, ClientController, 1);
	AUnit* Copy = ClientCopyOf(1);
	ASSERT_NE(Copy, nullptr);
	ASSERT_TRUE(Session.PumpUntil([&] { return Own->MyPlayerState->OwningUnits.Contains(Copy); }));
	Hunter->bMarkedForDestruction = true;
	ASSERT_TRUE(Session.PumpUntil([&] { return Copy->bMarkedForDestruction; }));
	// Phase 2 reaches the client, whose resolution destroys his own marked unit.
	BeginServerPhase(2);
	EXPECT_TRUE(Session.PumpUntil([&] { return IsGone(Hunter); }));
}
}

namespace
{
TEST_F(ControllerNetworkTest, AClientsControllerKnowsNoGameMode)
{
	EXPECT_EQ(Own->GameMode, nullptr);
	EXPECT_NE(ClientController->GameMode, nullptr);
	EXPECT_EQ(Own->MyPlayerState->PlayerId, 1);
}
}
