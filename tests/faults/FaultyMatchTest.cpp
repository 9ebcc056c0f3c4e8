// A whole match of the shipped game, a host and three clients in one process, over a network that loses,
// duplicates, delays and reorders a fifth of its datagrams: the match runs its twenty rounds without a skipped
// phase or a lost player, every order is carried out once, and once the network is quiet every client holds
// the server's values. The same match over a perfect network is the reference.

#include "game/GameTestFixture.h"

#include "content/BP_MousePlayerController.h"
#include "content/BP_Units.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/net/ReplicationLayouts.h"
#include "engine/object/ObjectReferenceMap.h"
#include "engine/object/Property.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32 NumClients = 3;
constexpr int32 Rounds = 20;
constexpr int32 PhasesPerRound = 5;
constexpr int32 ConstructPhase = 4;
// Half a second of frames: more than the landing craft's takeover delay.
constexpr int32 TakeoverFrames = 30;

FInProcessNetworkSettings FaultyNetwork()
{
	FInProcessNetworkSettings Settings;
	Settings.Seed = 2026;
	Settings.DelayPolls = 2;
	Settings.LossPercent = 20;
	Settings.DuplicatePercent = 20;
	Settings.ReorderPercent = 20;
	Settings.JitterPolls = 3;
	return Settings;
}

// What the server holds of each player when the match is over.
struct FPlayerOutcome
{
	float Resources = 0.0f;
	int32 Units = 0;
	int32 Scouts = 0;
	bool operator==(const FPlayerOutcome&) const = default;
};

void PrintTo(const FPlayerOutcome& Outcome, std::ostream* Out)
{
	*Out << "{" << Outcome.Resources << " resources, " << Outcome.Units << " units, " << Outcome.Scouts << " scouts}";
}

// Writes the server's references as the client can know them: one to an actor the client was never sent reads as
// none there.
class FAsTheClientSeesIt final : public IObjectReferenceMap
{
public:
	FAsTheClientSeesIt(const FNetObjectMap& InServer, const FNetObjectMap& InClient)
		: Server(InServer)
		, Client(InClient)
	{
	}

	void WriteObject(FNetWriter& Writer, const UObject* Object) const override
	{
		const AActor* Actor = Object ? Cast<AActor>(Object) : nullptr;
		if (Object && !Actor)
		{
			Actor = Cast<AActor>(Object->GetOuter());
		}
		const uint32 Id = Actor ? Server.GetId(Actor) : 0;
		Server.WriteObject(Writer, Id && Client.FindActor(Id) ? Object : nullptr);
	}
	bool ReadObject(FNetReader&, UObject*&) override { return false; }

private:
	const FNetObjectMap& Server;
	const FNetObjectMap& Client;
};

// Replicated values that each machine also writes itself, by the game's rules: a unit's idle drift, the player who
// last declared readiness (a client notes its own at once), what a player sees (computed on his own machine), and
// the ready flags (the game state's begin-play appends one on every machine).
bool IsWrittenByEachMachine(const FProperty& Property)
{
	const FString Name = Property.GetFName().ToString();
	return Name == "MovementY" || Name == "PlayerID" || Name == "VisibleUnits" || Name == "PlayerPhaseCompleted";
}

class FMatchUnderFaults
{
public:
	explicit FMatchUnderFaults(const FInProcessNetworkSettings& Settings) : Session(Settings) {}

	void Start()
	{
		Session.StartHost("/Game/Maps/LevelGeneration?listen");
		ASSERT_TRUE(Session.IsHostListening());
		GameMode = GameModeOf<AOrvalis_GameMode>(Session.GetHost());
		ServerState = GameStateOf<AOrvalis_GameState>(Session.GetHost());
		ASSERT_TRUE(GameMode && ServerState);
		for (int32 Client = 0; Client < NumClients; ++Client)
		{
			Session.AddClient();
			ASSERT_TRUE(Session.PumpUntil([&] { return GameMode->PlayerControllerList.Num() == Client + 2; }, 2000));
		}
		for (APlayerController* Controller : GameMode->PlayerControllerList)
		{
			auto* Mouse = Cast<AMousePlayerController>(Controller);
			ASSERT_TRUE(Mouse && Mouse->MyPlayerState);
			ServerControllers.push_back(Mouse);
		}
		StartingScouts = Outcome()[1].Scouts;
		ASSERT_TRUE(Session.PumpUntil([&] { return FindClientControllers(); }, 2000));
	}

	// Every player declares himself ready, the clients first; in each Construct phase of every fourth round each
	// client orders a scout from his first unit before he is ready, and the order is built when the next phase
	// begins. A Construct phase lasts long enough for the landing craft's takeover, as it does for a player.
	void PlayPhase(int32 Step)
	{
		const int32 Round = ServerState->CurrentRound;
		if (ServerState->CurrentPhase == ConstructPhase)
		{
			if (Round % 4 == 2)
			{
				for (AMousePlayerController* Client : ClientControllers)
				{
					OrderScout(*Client);
				}
				++OrdersPerClient;
			}
			Session.Pump(TakeoverFrames);
		}
		for (AMousePlayerController* Client : ClientControllers)
		{
			Client->NextPhase(Client->MyPlayerState->PlayerId, true);
		}
		ASSERT_TRUE(Session.PumpUntil([&] { return ServerState->PhasePlayerNum == NumClients; }, 2000))
			<< "step " << Step;
		ServerControllers[0]->NextPhase(0, true);
		const int32 ExpectedRound = Step / PhasesPerRound + 1;
		const int32 ExpectedPhase = Step % PhasesPerRound + 1;
		ASSERT_EQ(ServerState->CurrentRound, ExpectedRound) << "step " << Step;
		ASSERT_EQ(ServerState->CurrentPhase, ExpectedPhase) << "step " << Step;
		ASSERT_TRUE(Session.PumpUntil([&] { return EveryClientSees(ExpectedRound, ExpectedPhase); }, 2000))
			<< "step " << Step;
	}

	static void OrderScout(AMousePlayerController& Client)
	{
		auto* Content = Cast<ABP_MousePlayerController>(&Client);
		ASSERT_TRUE(Content && Content->MyPlayerState);
		for (AUnit* Builder : Content->MyPlayerState->OwningUnits)
		{
			if (IsValid(Builder) && !Builder->bConstructing)
			{
				Content->OrderConstruction(Builder, ABP_Scout::StaticClass());
				return;
			}
		}
		FAIL() << "no unit to build with";
	}

	// Stops every unit's own motion on every machine, then lets the last changes arrive.
	void Quieten()
	{
		for (FMachine* Machine : Machines())
		{
			for (AActor* Actor : Machine->GetWorld()->GetActors())
			{
				if (AUnit* Unit = Cast<AUnit>(Actor))
				{
					Unit->SetActorTickEnabled(false);
				}
			}
		}
		Session.Pump(600);
	}

	std::vector<FPlayerOutcome> Outcome() const
	{
		std::vector<FPlayerOutcome> Out;
		for (const AMousePlayerController* Controller : ServerControllers)
		{
			FPlayerOutcome Player;
			Player.Resources = Controller->MyPlayerState->Resources;
			for (const AUnit* Unit : Controller->MyPlayerState->OwningUnits)
			{
				Player.Units += IsValid(Unit) ? 1 : 0;
				Player.Scouts += IsValid(Unit) && Unit->GetClass() == ABP_Scout::StaticClass() ? 1 : 0;
			}
			Out.push_back(Player);
		}
		return Out;
	}

	// "Class.Property" of every replicated value a client holds that differs from the server's.
	std::vector<std::string> Differences(size_t Client)
	{
		std::vector<std::string> Out;
		FMachine& Machine = Session.GetClient(Client);
		auto* ClientDriver = static_cast<FNetDriver*>(Machine.GetNetDriver());
		auto* HostDriver = static_cast<FNetDriver*>(Session.GetHost().GetNetDriver());
		FReplicationLayouts Layouts(Session.GetHost().GetLog());
		const FAsTheClientSeesIt ServerValues(HostDriver->GetObjectMap(), ClientDriver->GetObjectMap());
		for (AActor* Copy : Machine.GetWorld()->GetActors())
		{
			const uint32 Id = ClientDriver->GetObjectMap().GetId(Copy);
			AActor* Original = Id ? HostDriver->GetObjectMap().FindActor(Id) : nullptr;
			if (!Id)
			{
				continue;
			}
			if (!Original)
			{
				Out.push_back(Copy->GetName().ToStdString() + " is gone on the server");
				continue;
			}
			for (const FProperty* Property : Layouts.Get(*Original))
			{
				if (IsWrittenByEachMachine(*Property))
				{
					continue;
				}
				FNetWriter Theirs;
				FNetWriter Ours;
				Property->GetType()->NetSerialize(Theirs, Property->GetValuePtr(Original), ServerValues);
				Property->GetType()->NetSerialize(Ours, Property->GetValuePtr(Copy), ClientDriver->GetObjectMap());
				if (Theirs.GetData() != Ours.GetData())
				{
					Out.push_back(Original->GetClass()->GetName().ToStdString() + "." +
						Property->GetFName().ToString().ToStdString());
				}
			}
		}
		return Out;
	}

	FGameTestSession Session;
	AOrvalis_GameMode* GameMode = nullptr;
	AOrvalis_GameState* ServerState = nullptr;
	std::vector<AMousePlayerController*> ServerControllers;
	std::vector<AMousePlayerController*> ClientControllers;
	int32 OrdersPerClient = 0;
	int32 StartingScouts = 0;

private:
	std::vector<FMachine*> Machines()
	{
		std::vector<FMachine*> Out{&Session.GetHost()};
		for (size_t Client = 0; Client < Session.NumClients(); ++Client)
		{
			Out.push_back(&Session.GetClient(Client));
		}
		return Out;
	}

	bool FindClientControllers()
	{
		ClientControllers.clear();
		for (size_t Client = 0; Client < Session.NumClients(); ++Client)
		{
			auto* Own = FirstPlayerControllerOf<AMousePlayerController>(Session.GetClient(Client));
			if (!Own || !Own->GameState || !Own->MyPlayerState ||
				!GameStateOf<AOrvalis_GameState>(Session.GetClient(Client)))
			{
				return false;
			}
			ClientControllers.push_back(Own);
		}
		return true;
	}

	bool EveryClientSees(int32 Round, int32 Phase)
	{
		for (size_t Client = 0; Client < Session.NumClients(); ++Client)
		{
			const auto* State = GameStateOf<AOrvalis_GameState>(Session.GetClient(Client));
			if (!State || State->CurrentRound != Round || State->CurrentPhase != Phase)
			{
				return false;
			}
		}
		return true;
	}
};

// Plays the whole match; the outcome, or empty when it could not be played to the end.
std::vector<FPlayerOutcome> PlayMatch(FMatchUnderFaults& Match)
{
	Match.Start();
	if (::testing::Test::HasFatalFailure())
	{
		return {};
	}
	for (int32 Step = 1; Step <= Rounds * PhasesPerRound; ++Step)
	{
		Match.PlayPhase(Step);
		if (::testing::Test::HasFatalFailure())
		{
			return {};
		}
	}
	Match.Quieten();
	return Match.Outcome();
}

TEST(FaultyMatch, TwentyRoundsUnderLossDelayDuplicatesAndReorderingEndAsOverAPerfectNetwork)
{
	FMatchUnderFaults Reference(FInProcessNetworkSettings{});
	const std::vector<FPlayerOutcome> Expected = PlayMatch(Reference);
	ASSERT_EQ(Expected.size(), size_t(NumClients + 1));

	FMatchUnderFaults Faulty(FaultyNetwork());
	const std::vector<FPlayerOutcome> Outcome = PlayMatch(Faulty);
	ASSERT_EQ(Outcome.size(), size_t(NumClients + 1));

	EXPECT_EQ(Outcome, Expected);
	// Each order was carried out once: one scout each, paid once.
	ASSERT_GT(Faulty.OrdersPerClient, 0);
	for (int32 Player = 1; Player <= NumClients; ++Player)
	{
		EXPECT_EQ(Outcome[Player].Scouts, Faulty.StartingScouts + Faulty.OrdersPerClient) << "player " << Player;
	}
	EXPECT_EQ(Faulty.ServerState->CurrentRound, Rounds + 1);
	auto* HostDriver = static_cast<FNetDriver*>(Faulty.Session.GetHost().GetNetDriver());
	EXPECT_EQ(HostDriver->GetLoggedInConnections().size(), size_t(NumClients));
	EXPECT_FALSE(Faulty.Session.GetHost().GetLog().Contains("left"));
	for (size_t Client = 0; Client < NumClients; ++Client)
	{
		EXPECT_EQ(Reference.Differences(Client), std::vector<std::string>{}) << "client " << Client + 1;
		EXPECT_EQ(Faulty.Differences(Client), std::vector<std::string>{}) << "client " << Client + 1;
		EXPECT_TRUE(Faulty.Session.GetClient(Client).GetNetDriver() != nullptr) << "client " << Client + 1;
		EXPECT_TRUE(Faulty.Session.GetClient(Client).GetLog().Contains("the match is over")) << "client " << Client + 1;
	}
}
} // namespace
