// A listen server on the shipped level with two clients: what a client asks through his server calls is judged by
// the game's own rules on the server's state, so each legitimate order has the same result for a client as for the
// host, and each forged one is refused, logged and struck, with no change on the server or on the other client.

#include "GameTestFixture.h"
#include "UnitTestContent.h"

#include "content/BP_MousePlayerController.h"
#include "content/BP_OrvalisGameMode.h"
#include "engine/net/NetDriverImpl.h"
#include "game/ClientRequestRules.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Planet ids of the shipped level: 0 is every player's home and is linked with 1, which is linked with 2.
constexpr int32 Home = 0;
constexpr int32 Next = 1;
constexpr int32 Beyond = 2;
// Where each player keeps a scout, so that no phase step ends the match.
constexpr int32 Reserve = 5;
constexpr int32 HostPlayer = 0;
constexpr int32 FirstClient = 1;
constexpr int32 SecondClient = 2;
const FName Struct1("Struct1");

FNetDriver* DriverOf(FMachine& Machine)
{
	// The machine needs a network driver; SetUp skips the test when the host is not listening.
	return static_cast<FNetDriver*>(Machine.GetNetDriver());
}

// Player 0 is the host; players 1 and 2 play on the two clients.
class ClientRequestRulesTest : public ::testing::Test
{
public:
	void SetUp() override
	{
		FMachine& Host = Session.StartHost("/Game/Maps/LevelGeneration?listen");
		if (!Session.IsHostListening())
		{
			// A skip in SetUp also keeps the test body from running, so the tests can count on
			// both clients being there.
			GTEST_SKIP() << "this build has no network driver";
		}
		GameMode = GameModeOf<AOrvalis_GameMode>(Host);
		GameState = GameStateOf<AOrvalis_GameState>(Host);
		ASSERT_TRUE(GameMode && GameState);
		// Switched off before the clients join, so that no starting fleets for them mix with the
		// units a test hands out.
		Cast<ABP_OrvalisGameMode>(GameMode)->bGiveStartingFleets = false;
		Session.AddClient();
		Session.AddClient();
		// The server's list of three controllers says nothing about what has arrived on the
		// clients, so both sides are waited for before any controller is stored.
		ASSERT_TRUE(Session.PumpUntil([&] { return GameMode->PlayerControllerList.Num() == 3 && ClientsAreReady(); }));
		for (int32 Player = 0; Player < 3; ++Player)
		{
			// From here on the index in this list serves as the player's ID, which the tests
			// compare with OwningPlayerID.
			Server[Player] = Cast<AMousePlayerController>(GameMode->PlayerControllerList[Player]);
			ASSERT_NE(Server[Player], nullptr);
			Give(Player, ABP_Scout::StaticClass(), Reserve);
		}
		Own[HostPlayer] = Server[HostPlayer];
		Own[FirstClient] = FirstPlayerControllerOf<AMousePlayerController>(Session.GetClient(0));
		Own[SecondClient] = FirstPlayerControllerOf<AMousePlayerController>(Session.GetClient(1));
		Session.Pump(10);
	}

	// Client indices run one behind player numbers: player 2 is GetClient(1).
	FMachine& MachineOf(int32 Player)
	{
		return Player == HostPlayer ? Session.GetHost() : Session.GetClient(Player - 1);
	}
	// This is the server's player state, the one that decides; what a client sees is reached
	// through Own instead.
	AOrvalis_PlayerState* StateOf(int32 Player) const { return Server[Player]->MyPlayerState; }

	// Built on the server by the player's own SpawnUnit, as a construction is.
	AUnit* Give(int32 Player, UClass* Class, int32 PlanetId) { return Server[Player]->SpawnUnit(Class, PlanetId); }

	// The player's machine's copy of a server actor; pumps until it has arrived.
	template <class T>
	T* CopyFor(int32 Player, T* ServerActor)
	{
		// The host works on the server's actors themselves, so there is nothing to look up or wait
		// for.
		if (Player == HostPlayer)
		{
			return ServerActor;
		}
		// Both ends of the connection know a replicated actor by the same ID: the host's map turns
		// the actor into its ID, and the client's map turns the ID into the copy.
		const uint32 Id = DriverOf(Session.GetHost())->GetObjectMap().GetId(ServerActor);
		T* Copy = nullptr;
		Session.PumpUntil([&] {
			Copy = Cast<T>(DriverOf(MachineOf(Player))->GetObjectMap().FindActor(Id));
			// A unit counts as arrived only once its planet is known too, because the orders and
			// requests made with the copy depend on where it is.
			return Copy && (!Cast<AUnit>(Copy) || Cast<AUnit>(Copy)->PlanetOrbiting);
		});
		// Running out of frames is not reported here: the result is then null, or a unit still
		// without its planet, so callers check for null themselves.
		return Copy;
	}

	// The array index is taken as the planet's ID.
	APlanet* Planet(int32 Id) const { return GameMode->Planets[Id]; }

	// The server's phase step into the phase (the host resolves at once, the clients when the phase arrives), and
	// time for the resolutions' requests and the takeover's timer.
	void StepTo(int32 Phase)
	{
		// Setting the phase just before the wanted one lets the real step do the transition,
		// whatever the phase was. The phases jumped over are not played: StepTo(5) straight after
		// the start resolves nothing of phases 2 to 4.
		GameState->CurrentPhase = Phase - 1;
		GameState->Server_NextPhaseBegin();
		ASSERT_EQ(GameState->CurrentPhase, Phase);
		// The clients resolve their orders when they see the new phase, so a test may look at
		// results only after both have it.
		ASSERT_TRUE(Session.PumpUntil([&] {
			return Own[FirstClient]->GameState->CurrentPhase == Phase && Own[SecondClient]->GetWorld() &&
				Own[SecondClient]->GameState->CurrentPhase == Phase;
		}));
		Settle();
	}

	// A fixed number of frames, for cases where there is no condition to wait for, such as a
	// refused request that must change nothing.
	void Settle() { Session.Pump(40); }

	// True both when the object no longer exists, which empties the weak pointer, and when it is
	// only marked as destroyed.
	static bool IsGone(const TWeakObjectPtr<AUnit>& Unit) { return !IsValid(Unit.Get()); }

	// What a machine holds of the match that a request could change: every unit's owner, place and state, and
	// every player's balance and units.
	static std::string Fingerprint(FMachine& Machine)
	{
		std::vector<std::string> Lines;
		for (AActor* Actor : Machine.GetWorld()->GetActors())
		{
			if (const AUnit* Unit = Cast<AUnit>(Actor); Unit && !Unit->IsPendingKill())
			{
				// Units are written by their name on this machine, so a fingerprint is compared
				// with a later one of the same machine, not with that of another.
				Lines.push_back(Unit->GetName().ToStdString() + " owner " + std::to_string(Unit->OwningPlayerID) +
					" at " + (Unit->PlanetOrbiting ? std::to_string(Unit->PlanetOrbiting->ID) : "-") +
					(Unit->bDocked ? " docked" : "") + (Unit->bTravelStarted ? " travelling" : "") +
					(Unit->bMarkedForDestruction ? " marked" : ""));
			}
			if (const AOrvalis_PlayerState* State = Cast<AOrvalis_PlayerState>(Actor))
			{
				std::string Line =
					"player " + std::to_string(State->PlayerId) + " holds " + std::to_string(State->Resources) + ":";
				for (const AUnit* Unit : State->OwningUnits)
				{
					// An empty entry is written out rather than skipped, so a list that loses a
					// unit but keeps its slot still reads differently.
					Line += " " + (Unit ? Unit->GetName().ToStdString() : std::string("none"));
				}
				Lines.push_back(Line);
			}
		}
		// Sorting takes the order of the world's actor list out of the comparison.
		std::sort(Lines.begin(), Lines.end());
		std::string All;
		for (const std::string& Line : Lines)
		{
			All += Line + "\n";
		}
		return All;
	}

	// Counts lines, not occurrences, and only those logged since the history was last cleared.
	int32 HostLogLinesWith(const std::string& Fragment)
	{
		const auto& History = Session.GetHost().GetLog().GetHistory();
		return static_cast<int32>(std::count_if(History.begin(), History.end(),
			[&](const std::string& Line) { return Line.find(Fragment) != std::string::npos; }));
	}

	FGameTestSession Session;
	AOrvalis_GameMode* GameMode = nullptr;
	AOrvalis_GameState* GameState = nullptr;
	// Each player's controller on the server, and on his own machine.
	AMousePlayerController* Server[3] = {};
	AMousePlayerController* Own[3] = {};

private:
	bool ClientsAreReady()
	{
		for (size_t Index = 0; Index < Session.NumClients(); ++Index)
		{
			const auto* Controller = FirstPlayerControllerOf<AMousePlayerController>(Session.GetClient(Index));
			// The planet list can have its full length while entries are still null, because the
			// planets themselves have not arrived; both the count and the entries are checked.
			if (!Controller || !Controller->MyPlayerState || !Controller->GameState ||
				Controller->GameState->Planets.Num() != GameMode->Planets.Num() ||
				Controller->GameState->Planets.Contains(nullptr))
			{
				return false;
			}
		}
		return true;
	}
};

// The same orders, given once by the host for himself and once by a client: the server ends in the same state.
class ClientRequestLegitimateTest : public ClientRequestRulesTest, public ::testing::WithParamInterface<int32>
{
protected:
	int32 Player() const { return GetParam(); }
};

// Each test runs twice, with player 0 and with player 1 giving the orders. The second client is
// the opponent in both runs, so the expectations are the same.
INSTANTIATE_TEST_SUITE_P(HostAndClient, ClientRequestLegitimateTest, ::testing::Values(HostPlayer, FirstClient),
	[](const ::testing::TestParamInfo<int32>& Info) {
		return Info.param == HostPlayer ? std::string("Host") : std::string("Client");
	});

TEST_P(ClientRequestLegitimateTest, EveryOrderableClassAndTheMothershipAreBuiltAndPaidAtTheClassPrice)
{
	UClass* const Classes[] = {ABP_Bomber::StaticClass(), ABP_Hunter::StaticClass(), ABP_Scout::StaticClass(),
		ABP_Deceiver::StaticClass(), ABP_Constructor::StaticClass(), ABP_Wormholegenerator::StaticClass(),
		ABP_Shipyard::StaticClass(), ABP_Refinery::StaticClass(), ABP_MaintenanceCentre::StaticClass(),
		ABP_LandingCraft::StaticClass()};
	UClass* const Mothership = ARecordingHunter::StaticClass();
	// Home needs no unit of the player, while Beyond does: the constructors given below are what
	// makes orders there acceptable. SpawnWhereHeIsNot sends such a request without one and is
	// refused.
	for (const int32 Where : {Home, Beyond})
	{
		SCOPED_TRACE(Where);
		// Orders are placed in the Construct phase.
		StepTo(4);
		StateOf(Player())->Resources = 100.0f;
		// The content's mothership class, as the content sets it on the server's copy of the player state.
		StateOf(Player())->MothershipUnitToSpawn = Mothership;
		auto* Orders = Cast<ABP_MousePlayerController>(Own[Player()]);
		ASSERT_NE(Orders, nullptr);
		// The balance was set on the server, while the orders are placed on the player's own
		// machine, so they wait until the amount has arrived there.
		ASSERT_TRUE(Session.PumpUntil([&] { return Orders->MyPlayerState->Resources == 100.0f; }));
		float Expected = 100.0f;
		for (UClass* Class : Classes)
		{
			// One constructor for each class, since an order is stored on the unit that builds.
			AUnit* Builder = CopyFor(Player(), Give(Player(), ABP_Constructor::StaticClass(), Where));
			ASSERT_NE(Builder, nullptr);
			Orders->OrderConstruction(Builder, Class);
			EXPECT_FLOAT_EQ(Builder->UnitToSpawnCC, Class->GetDefaultObject<AUnit>()->ConstructionCost);
			Expected -= Builder->UnitToSpawnCC;
		}
		Orders->OrderMothership(Mothership);
		Expected -= Orders->MyPlayerState->MothershipConstructingCost;
		// Taken after the ten constructors were handed out, so the growth of 11 below is the ten
		// ordered classes and the mothership.
		const int32 OwnedBefore = StateOf(Player())->OwningUnits.Num();
		StepTo(5);

		ASSERT_TRUE(Session.PumpUntil([&] { return StateOf(Player())->OwningUnits.Num() == OwnedBefore + 11; }));
		for (UClass* Class : Classes)
		{
			EXPECT_TRUE(StateOf(Player())->OwningUnits.ContainsByPredicate([&](const AUnit* Unit) {
				return Unit->GetClass() == Class && Unit->PlanetOrbiting == Planet(Where) &&
					Unit->OwningPlayerID == Player();
			})) << Class->GetName();
		}
		// The mothership is expected at the home planet in both passes, also when the other orders
		// were placed at Beyond.
		EXPECT_TRUE(StateOf(Player())->OwningUnits.ContainsByPredicate(
			[&](const AUnit* Unit) { return Unit->GetClass() == Mothership && Unit->PlanetOrbiting == Planet(Home); }));
		// Expected has lost each class price once and the mothership's price once, so a price
		// charged twice or left out shows here.
		EXPECT_FLOAT_EQ(StateOf(Player())->Resources, Expected);
		EXPECT_TRUE(
			Session.PumpUntil([&] { return Orders->MyPlayerState->Resources == StateOf(Player())->Resources; }));
	}
	EXPECT_EQ(HostLogLinesWith("refused:"), 0);
}

TEST_P(ClientRequestLegitimateTest, AnAttackOrderedInPhaseTwoResolvesWhenPhaseThreeBegins)
{
	AUnit* Attacker = Give(Player(), ABP_Hunter::StaticClass(), Home);
	// Held weakly because the attack destroys the unit; a plain pointer could not be asked
	// afterwards whether it is gone.
	const TWeakObjectPtr<AUnit> Target = Give(SecondClient, ABP_Bomber::StaticClass(), Home);
	// The order is written on the ordering player's own machine, so both the attacking unit and
	// its target have to exist there first.
	AUnit* TargetsCopy = CopyFor(Player(), Target.Get());
	AUnit* AttackersCopy = CopyFor(Player(), Attacker);
	ASSERT_TRUE(TargetsCopy && AttackersCopy);
	StepTo(2);
	// The order as the click gives it.
	AttackersCopy->UnitToDestroy = TargetsCopy;
	StepTo(3);

	EXPECT_TRUE(Session.PumpUntil([&] { return IsGone(Target); }));
	EXPECT_FALSE(Attacker->IsPendingKill());
	EXPECT_FALSE(StateOf(SecondClient)->OwningUnits.Contains(Target.Get()));
	EXPECT_TRUE(AttackersCopy->bHasAlreadyDestroyed);
	EXPECT_EQ(HostLogLinesWith("refused:"), 0);
}

TEST_P(ClientRequestLegitimateTest, AnOwnUnitMarkedForDestructionIsDestroyedWhenPhaseTwoBegins)
{
	const TWeakObjectPtr<AUnit> Marked = Give(Player(), ABP_Refinery::StaticClass(), Home);
	Marked->bMarkedForDestruction = true;
	AUnit* Copy = CopyFor(Player(), Marked.Get());
	// The client decides from its own copy what to request when phase 2 begins, so the mark has to
	// reach it before the step.
	ASSERT_TRUE(Session.PumpUntil([&] { return Copy->bMarkedForDestruction; }));
	StepTo(2);
	EXPECT_TRUE(Session.PumpUntil([&] { return IsGone(Marked); }));
	EXPECT_FALSE(StateOf(Player())->OwningUnits.Contains(Marked.Get()));
	EXPECT_EQ(HostLogLinesWith("refused:"), 0);
}

TEST_P(ClientRequestLegitimateTest, ADockedLandingCraftTakesOverWhenPhaseFourBegins)
{
	AUnit* LandingCraft = Give(Player(), ABP_LandingCraft::StaticClass(), Home);
	AUnit* Victim = Give(SecondClient, ABP_Refinery::StaticClass(), Home);
	// Both are docked directly on the server, in different slots, since the docking order itself
	// is not what is tested.
	LandingCraft->DockToPlanet(Struct1);
	Victim->DockToPlanet(FName("Struct2"));
	ASSERT_TRUE(LandingCraft->bDocked && Victim->bDocked);
	// Only the wait matters: the player's machine has to know the victim before the phase begins.
	ASSERT_NE(CopyFor(Player(), Victim), nullptr);
	StepTo(4);

	EXPECT_TRUE(Session.PumpUntil([&] { return Victim->OwningPlayerID == Player(); }));
	// A takeover has to change four things together: the owning player's ID, the actor's owner,
	// the new owner's list and the old owner's list.
	EXPECT_EQ(Victim->GetOwner(), Server[Player()]);
	EXPECT_TRUE(StateOf(Player())->OwningUnits.Contains(Victim));
	EXPECT_FALSE(StateOf(SecondClient)->OwningUnits.Contains(Victim));
	// The player who lost the unit has to learn of it on his own machine as well.
	AUnit* SecondsCopy = CopyFor(SecondClient, Victim);
	EXPECT_TRUE(Session.PumpUntil([&] { return SecondsCopy->OwningPlayerID == Player(); }));
	EXPECT_EQ(HostLogLinesWith("refused:"), 0);
}

TEST_P(ClientRequestLegitimateTest, AMoveAndADockOrderedInPhaseThreeAreCarriedOutWhenPhaseFourBegins)
{
	AUnit* Ship = Give(Player(), ABP_Hunter::StaticClass(), Home);
	AUnit* Structure = Give(Player(), ABP_Refinery::StaticClass(), Home);
	AUnit* ShipsCopy = CopyFor(Player(), Ship);
	AUnit* StructuresCopy = CopyFor(Player(), Structure);
	APlanet* Target = CopyFor(Player(), Planet(Next));
	ASSERT_TRUE(ShipsCopy && StructuresCopy && Target);
	// The orders are set only on the player's copies, and only now, so the server hears of them
	// when phase 4 makes his machine send them.
	StepTo(3);
	ShipsCopy->bMoving = true;
	ShipsCopy->TargetPlanet = Target;
	StructuresCopy->SocketToDockTo = Struct1;
	StepTo(4);

	EXPECT_TRUE(Session.PumpUntil([&] { return Ship->PlanetOrbiting == Planet(Next) && Structure->bDocked; }));
	EXPECT_TRUE(Planet(Home)->DockedUnits.Contains(Structure));
	EXPECT_EQ(HostLogLinesWith("refused:"), 0);
}

TEST_F(ClientRequestRulesTest, TwoClientsAttackingEachOtherInOnePhaseBothResolveWhicheverArrivesFirst)
{
	// One pair at home, where the first client's request arrives first; one at the next planet, the other way round.
	struct FPair
	{
		int32 Planet;
		int32 First;
		int32 Second;
		TWeakObjectPtr<AUnit> Hunters[3];
	};
	// Hunters is indexed by player number, so its entry for the host stays empty.
	FPair Pairs[] = {{Home, FirstClient, SecondClient, {}}, {Next, SecondClient, FirstClient, {}}};
	for (FPair& Pair : Pairs)
	{
		for (const int32 Player : {FirstClient, SecondClient})
		{
			Pair.Hunters[Player] = Give(Player, ABP_Hunter::StaticClass(), Pair.Planet);
		}
	}
	for (FPair& Pair : Pairs)
	{
		for (const int32 Player : {FirstClient, SecondClient})
		{
			// Each client needs a copy of both hunters: the enemy's as the target, his own as the
			// unit that attacks.
			ASSERT_NE(CopyFor(Player, Pair.Hunters[FirstClient].Get()), nullptr);
			ASSERT_NE(CopyFor(Player, Pair.Hunters[SecondClient].Get()), nullptr);
		}
	}
	StepTo(2);
	StepTo(3);
	// Both requests are on their way before the server has carried out either.
	for (FPair& Pair : Pairs)
	{
		for (const int32 Player : {Pair.First, Pair.Second})
		{
			const int32 Enemy = Player == FirstClient ? SecondClient : FirstClient;
			// No frame is pumped between these calls. At Home the first client's request takes
			// away the second client's hunter, and the second client's attack must still count,
			// because it is judged by the units present when the phase began.
			Own[Player]->DestroyUnit(CopyFor(Player, Pair.Hunters[Enemy].Get()));
		}
	}
	Settle();
	for (const FPair& Pair : Pairs)
	{
		EXPECT_TRUE(IsGone(Pair.Hunters[FirstClient])) << Pair.Planet;
		EXPECT_TRUE(IsGone(Pair.Hunters[SecondClient])) << Pair.Planet;
	}
	EXPECT_EQ(HostLogLinesWith("refused:"), 0);
}

// A forged request of the first client: what the case sets up, and the request it then sends.
struct FForgedCase
{
	const char* Name;
	const char* Call;
	// Part of the logged refusal. It tells which rule refused the request, so a case refused for
	// some other reason fails.
	const char* Reason;
	// Works in two stages: the call sets up the match, and the function it returns sends the
	// request. The test can then record the state between them, after the setup and before the
	// request.
	std::function<std::function<void()>(ClientRequestRulesTest&)> Arrange;
	// A late takeover is refused without a strike: an honest client's timer can send it after its phase.
	bool bStruck = true;
};

// googletest finds this overload by its name and prints the case's name in messages instead of the
// bytes of the struct.
void PrintTo(const FForgedCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

class ClientRequestForgedTest : public ClientRequestRulesTest, public ::testing::WithParamInterface<FForgedCase>
{
};

// The first client's copies and controller, for the cases' requests.
AUnit* Mine(ClientRequestRulesTest& T, UClass* Class, int32 PlanetId)
{
	return T.CopyFor(FirstClient, T.Give(FirstClient, Class, PlanetId));
}
// The unit belongs to the second client, but the pointer is the first client's copy, since a
// request can only name an actor its sender's machine knows.
AUnit* Theirs(ClientRequestRulesTest& T, UClass* Class, int32 PlanetId)
{
	return T.CopyFor(FirstClient, T.Give(SecondClient, Class, PlanetId));
}
AMousePlayerController* Sender(ClientRequestRulesTest& T)
{
	return T.Own[FirstClient];
}

std::function<void()> Spawn(ClientRequestRulesTest& T, UClass* Class, int32 PlanetId)
{
	// The test object is captured by reference, so the returned function has to run while that
	// test is still running, as IsRefusedAndLogged... does.
	return [&T, Class, PlanetId] { Sender(T)->Server_SpawnUnit(Class, PlanetId); };
}
std::function<void()> Destroy(ClientRequestRulesTest& T, AUnit* Target)
{
	return [&T, Target] { Sender(T)->Server_DestroyUnit(Target); };
}
std::function<void()> Spend(ClientRequestRulesTest& T, float Amount)
{
	return [&T, Amount] { Sender(T)->Server_SpendResources(Amount); };
}
std::function<void()> Sabotage(ClientRequestRulesTest& T)
{
	return [&T] { Sender(T)->Server_ProcessUnitSabotage(); };
}
std::function<void()> Orbit(ClientRequestRulesTest& T, AUnit* Unit, int32 PlanetId)
{
	// Looked up now and not when the request is sent, because CopyFor may pump frames, and those
	// belong to the setup.
	APlanet* Target = T.CopyFor(FirstClient, T.Planet(PlanetId));
	return [Unit, Target] { Unit->Server_EnterOrbit(Target); };
}

// A case arranges the match so that the rule named in its reason is the one that refuses. Units
// given before StepTo count as present when the phase begins, units given after it do not, so the
// order of these lines matters.
const FForgedCase ForgedCases[] = {
	{"BaseUnitClass", "Server_SpawnUnit", "not a class the player can order",
		[](auto& T) {
			T.StepTo(5);
			return Spawn(T, AUnit::StaticClass(), Home);
		}},
	{"NativeRefinery", "Server_SpawnUnit", "not a class the player can order",
		[](auto& T) {
			// The content's refinery, ABP_Refinery, can be ordered; the native class behind it
			// cannot, although phase and planet are right.
			T.StepTo(5);
			return Spawn(T, AStructure_Refinery::StaticClass(), Home);
		}},
	{"SpawnInPhaseFour", "Server_SpawnUnit", "phase 5",
		[](auto& T) {
			T.StepTo(4);
			return Spawn(T, ABP_Hunter::StaticClass(), Home);
		}},
	{"SpawnWhereHeIsNot", "Server_SpawnUnit", "neither his home planet",
		[](auto& T) {
			// Phase and class are acceptable here; the first client's only unit is the scout at
			// Reserve, so the place is what fails.
			T.StepTo(5);
			return Spawn(T, ABP_Hunter::StaticClass(), Beyond);
		}},
	{"ShortBalance", "Server_SpawnUnit", "does not cover",
		[](auto& T) {
			T.StateOf(FirstClient)->Resources = 7.0f;
			T.StepTo(5);
			return Spawn(T, ABP_Shipyard::StaticClass(), Home);
		}},
	{"AttackInPhaseFour", "Server_DestroyUnit", "phase 2 or 3",
		[](auto& T) {
			Mine(T, ABP_Hunter::StaticClass(), Home);
			AUnit* Target = Theirs(T, ABP_Hunter::StaticClass(), Home);
			T.StepTo(4);
			return Destroy(T, Target);
		}},
	{"SecondTargetForOneAttacker", "Server_DestroyUnit", "has taken its target this round",
		[](auto& T) {
			Mine(T, ABP_Hunter::StaticClass(), Home);
			AUnit* First = Theirs(T, ABP_Hunter::StaticClass(), Home);
			AUnit* Second = Theirs(T, ABP_Scout::StaticClass(), Home);
			T.StepTo(2);
			// The first attack is a legitimate one and is carried out in phase 2. The hunter's use
			// has to be remembered into phase 3, where the scout would otherwise be a valid
			// target.
			Destroy(T, First)();
			T.Settle();
			T.StepTo(3);
			return Destroy(T, Second);
		}},
	{"AttackerBornAfterThePhaseBegan", "Server_DestroyUnit", "when the phase began",
		[](auto& T) {
			AUnit* Target = Theirs(T, ABP_Hunter::StaticClass(), Home);
			// The target is there in time, but the hunter is given only after the step, so it was
			// not among the units present at the start of the phase.
			T.StepTo(3);
			Mine(T, ABP_Hunter::StaticClass(), Home);
			return Destroy(T, Target);
		}},
	{"TargetAtAnotherPlanet", "Server_DestroyUnit", "when the phase began",
		[](auto& T) {
			Mine(T, ABP_Hunter::StaticClass(), Home);
			AUnit* Target = Theirs(T, ABP_Hunter::StaticClass(), Next);
			T.StepTo(3);
			return Destroy(T, Target);
		}},
	{"HunterOnAStructure", "Server_DestroyUnit", "when the phase began",
		[](auto& T) {
			// A hunter may attack a bomber at the same planet, as the legitimate test shows; here
			// only the kind of target differs.
			Mine(T, ABP_Hunter::StaticClass(), Home);
			AUnit* Target = Theirs(T, ABP_Refinery::StaticClass(), Home);
			T.StepTo(3);
			return Destroy(T, Target);
		}},
	{"UnmarkedOwnUnit", "Server_DestroyUnit", "not marked for destruction",
		[](auto& T) {
			// The same request as in the legitimate test of phase 2, without the mark.
			AUnit* Own = Mine(T, ABP_Refinery::StaticClass(), Home);
			T.StepTo(2);
			return Destroy(T, Own);
		}},
	{"OwnUnitInPhaseThree", "Server_DestroyUnit", "only when phase 2 begins",
		[](auto& T) {
			AUnit* Own = Mine(T, ABP_LandingCraft::StaticClass(), Home);
			T.StepTo(3);
			return Destroy(T, Own);
		}},
	{"SabotageInPhaseOne", "Server_ProcessUnitSabotage", "phase 4",
		[](auto& T) {
			Mine(T, ABP_LandingCraft::StaticClass(), Home);
			return Sabotage(T);
		},
		false},
	{"SabotageInPhaseFive", "Server_ProcessUnitSabotage", "phase 4",
		[](auto& T) {
			T.StepTo(5);
			return Sabotage(T);
		},
		false},
	{"OrbitInPhaseOne", "Server_EnterOrbit", "phase 4",
		[](auto& T) { return Orbit(T, Mine(T, ABP_Hunter::StaticClass(), Home), Next); }},
	{"SecondJourneyInOneRound", "Server_EnterOrbit", "made its journey this round",
		[](auto& T) {
			AUnit* Ship = T.Give(FirstClient, ABP_Hunter::StaticClass(), Home);
			AUnit* Copy = T.CopyFor(FirstClient, Ship);
			T.StepTo(4);
			Orbit(T, Copy, Next)();
			// Arrived on both machines, so that nothing changes while the second request is judged.
			T.Session.PumpUntil([&] { return Ship->bTravelStarted; });
			T.Session.PumpUntil(
				[&] { return !Ship->bTravelStarted && !Copy->bTravelStarted && Copy->PlanetOrbiting; }, 1200);
			// Beyond is adjacent to Next, where the ship now is, so the distance is in order and
			// only the second journey of the round is refused.
			return Orbit(T, Copy, Beyond);
		}},
	{"OrbitAfterAnAttack", "Server_EnterOrbit", "carried out an attack",
		[](auto& T) {
			AUnit* Ship = Mine(T, ABP_Hunter::StaticClass(), Home);
			AUnit* Target = Theirs(T, ABP_Scout::StaticClass(), Home);
			T.StepTo(3);
			Destroy(T, Target)();
			T.Settle();
			// The attack was made in phase 3 and the move is asked for in phase 4 of the same
			// round, so the ship's attack has to outlast the phase step.
			T.StepTo(4);
			return Orbit(T, Ship, Next);
		}},
	{"JourneyResentToWhereItIsBound", "Server_EnterOrbit", "already bound for that planet",
		[](auto& T) {
			// The client's resolution sends a move again while its copy still holds the order from an earlier round.
			AUnit* Ship = T.Give(FirstClient, ABP_Hunter::StaticClass(), Home);
			AUnit* Copy = T.CopyFor(FirstClient, Ship);
			T.StepTo(4);
			Orbit(T, Copy, Next)();
			T.Session.PumpUntil([&] { return Ship->bTravelStarted; });
			T.Session.PumpUntil(
				[&] { return !Ship->bTravelStarted && !Copy->bTravelStarted && Copy->PlanetOrbiting; }, 1200);
			// Going back to phase 1 starts a new round. The earlier journey no longer counts
			// against the ship, which leaves its present planet as the reason to refuse.
			T.StepTo(1);
			T.StepTo(4);
			return Orbit(T, Copy, Next);
		},
		false},
	{"OrbitToAPlanetNotAdjacent", "Server_EnterOrbit", "not adjacent",
		[](auto& T) {
			AUnit* Ship = Mine(T, ABP_Hunter::StaticClass(), Home);
			T.StepTo(4);
			// Home is linked with Next and Next with Beyond, so this journey would skip a planet.
			return Orbit(T, Ship, Beyond);
		}},
	{"ShipDocking", "Server_DockToPlanet", "only structures dock",
		[](auto& T) {
			AUnit* Ship = Mine(T, ABP_Hunter::StaticClass(), Home);
			T.StepTo(4);
			return std::function<void()>([Ship] { Ship->Server_DockToPlanet(Struct1); });
		}},
	{"DockInPhaseThree", "Server_DockToPlanet", "phase 4",
		[](auto& T) {
			AUnit* Structure = Mine(T, ABP_Refinery::StaticClass(), Home);
			T.StepTo(3);
			return std::function<void()>([Structure] { Structure->Server_DockToPlanet(Struct1); });
		}},
	{"DockInASlotThePlanetLacks", "Server_DockToPlanet", "no docking slot of that name",
		[](auto& T) {
			AUnit* Structure = Mine(T, ABP_Refinery::StaticClass(), Home);
			T.StepTo(4);
			return std::function<void()>([Structure] { Structure->Server_DockToPlanet(FName("Struct4")); });
		}},
	{"UndockInPhaseFive", "Server_UndockFromPlanet", "phase 4",
		[](auto& T) {
			AUnit* Structure = T.Give(FirstClient, ABP_Refinery::StaticClass(), Home);
			// Docked on the server beforehand, so there is something to undock and the phase is
			// the only objection.
			Structure->DockToPlanet(Struct1);
			AUnit* Copy = T.CopyFor(FirstClient, Structure);
			T.StepTo(5);
			return std::function<void()>([Copy] { Copy->Server_UndockFromPlanet(); });
		}},
	{"NegativeAmount", "Server_SpendResources", "non-finite", [](auto& T) { return Spend(T, -50.0f); }},
	{"NaNAmount", "Server_SpendResources", "non-finite",
		[](auto& T) { return Spend(T, std::numeric_limits<float>::quiet_NaN()); }},
	{"InfiniteAmount", "Server_SpendResources", "non-finite",
		[](auto& T) { return Spend(T, std::numeric_limits<float>::infinity()); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClientRequestForgedTest, ::testing::ValuesIn(ForgedCases),
	[](const ::testing::TestParamInfo<FForgedCase>& Info) { return std::string(Info.param.Name); });

TEST_P(ClientRequestForgedTest, IsRefusedAndLoggedWithNoChangeOnTheServerOrTheOtherClient)
{
	const FForgedCase& Case = GetParam();
	const std::function<void()> Send = Case.Arrange(*this);
	// A failed ASSERT inside a helper such as StepTo ends only that helper; this stops the test
	// before it judges a half-finished setup.
	ASSERT_FALSE(HasFatalFailure());
	// Changes from the setup that are still on their way would otherwise arrive after the
	// fingerprints and look like effects of the request.
	Settle();
	const std::string ServerBefore = Fingerprint(Session.GetHost());
	const std::string OtherBefore = Fingerprint(Session.GetClient(1));
	// Some setups send requests of their own first, so the counts below start from an empty
	// history.
	Session.GetHost().GetLog().ClearHistory();

	Send();
	Settle();

	const std::string Refusal = std::string("(player 1): ") + Case.Call + " refused: ";
	// Exactly one refusal in all, and the next two checks require that same line's sender, call
	// and reason.
	EXPECT_EQ(HostLogLinesWith("refused:"), 1);
	EXPECT_EQ(HostLogLinesWith(Refusal), 1) << Refusal;
	EXPECT_EQ(HostLogLinesWith(Case.Reason), 1) << Case.Reason;
	// The strike has its own log line, which must be absent when the case expects a refusal
	// without a strike.
	EXPECT_EQ(HostLogLinesWith("sent a request the game's rules refused"), Case.bStruck ? 1 : 0);
	EXPECT_EQ(Fingerprint(Session.GetHost()), ServerBefore);
	EXPECT_EQ(Fingerprint(Session.GetClient(1)), OtherBefore);
}

TEST_F(ClientRequestRulesTest, TheHostsOwnCallsAreNeverJudged)
{
	// Outside every phase the rules accept, for a class a client could not order, with no money: the Parts' bodies.
	StateOf(HostPlayer)->Resources = 0.0f;
	Own[HostPlayer]->Server_SpawnUnit(AStructure_Refinery::StaticClass(), Beyond);
	Own[HostPlayer]->Server_SpendResources(-5.0f);
	AUnit* Ship = Give(HostPlayer, ABP_Hunter::StaticClass(), Home);
	Ship->Server_EnterOrbit(Planet(Next));
	// No frame has been pumped since the call: the host's request is carried out at once, although
	// the phase is not 4.
	EXPECT_TRUE(Ship->bTravelStarted);
	EXPECT_TRUE(StateOf(HostPlayer)->OwningUnits.ContainsByPredicate([](const AUnit* Unit) {
		return Unit->GetClass() == AStructure_Refinery::StaticClass();
	}));
	// The balance began at 0, and spending -5 gives 0 + 5 = 5, which also shows that the spawn
	// above took nothing from it.
	EXPECT_FLOAT_EQ(StateOf(HostPlayer)->Resources, 5.0f);
	EXPECT_EQ(HostLogLinesWith("refused"), 0);
}
}
