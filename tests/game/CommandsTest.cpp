// The player's input on the host: what a click selects and orders in each command mode, the mode and slot keys,
// docking and undocking, the discovery, and the bindings of the nine actions.

#include "ControllerTestFixture.h"

#include "engine/input/InputComponent.h"
#include "game/Planet.h"

#include <vector>

namespace
{
// Drives the host's controller with simulated clicks and direct calls of its key handlers, then
// reads the outcome from the controller, the units and the calls that the test doubles record.
// SetUp builds a new board of three planets and two players' units for each test. The command mode
// and the selection live on the controller as shared state, so a test sets the phase first, then
// the selection, then the mode, and clicks last, because a click can change both. Table tests run
// their rows on one board, so each row first resets what an earlier one may have left behind.
const FName Struct1("Struct1");
const FName Struct2("Struct2");

// The names say who owns a unit and where it orbits: Own and Foreign units are at Home, and
// NearForeignHunter is the one unit SetUp puts elsewhere.
class CommandsTest : public ControllerHostTest
{
protected:
	void SetUp() override
	{
		ControllerHostTest::SetUp();
		Guest = LogInPlayer();
		Home = AddPlanet(FVector(0, 0, 0));
		Near = AddPlanet(FVector(5000, 0, 0));
		Far = AddPlanet(FVector(10000, 0, 0));
		// The one link on the board. Far stays unlinked, which the discovery test relies on for
		// its refusal, while the move test orders a ship there all the same.
		Link(Home, Near);
		OwnHunter = Place(Give<AHunterUnderTest>(Host, Home), 0);
		OwnBomber = Place(Give<ABomberUnderTest>(Host, Home), 1);
		OwnScout = Place(Give<AScoutUnderTest>(Host, Home), 2);
		OwnShipyard = Place(Give<AShipyardUnderTest>(Host, Home), 3);
		// Negative rows put the guest's units below the planet's height and the host's rows 0 to 3
		// start at it, so no two units at Home share a position.
		ForeignHunter = Place(Give<AHunterUnderTest>(Guest, Home), -1);
		ForeignShipyard = Place(Give<AShipyardUnderTest>(Guest, Home), -2);
		NearForeignHunter = Place(Give<AHunterUnderTest>(Guest, Near), 0);
		Blocker = World->SpawnActor<ABlockerUnderTest>(FVector(20000, 0, 0), FRotator::ZeroRotator);
		// A fatal failure in SetUp keeps the test body from running, so the tests can use these
		// pointers without checking them again.
		ASSERT_TRUE(OwnHunter && OwnBomber && OwnScout && OwnShipyard && ForeignHunter && ForeignShipyard &&
			NearForeignHunter && Blocker);
	}

	// Units of one planet apart in height, so that each has a clear line to the cursor.
	template <class T>
	static T* Place(T* Unit, int32 Row)
	{
		// A failed spawn passes through as null, to be reported by the assertion in SetUp instead
		// of crashing here.
		if (Unit)
		{
			// Row -2 at Home, for example, gives (500, 0, -600). The unit must already orbit a
			// planet, since its position is taken from there.
			Unit->SetActorLocation(Unit->PlanetOrbiting->GetActorLocation() + FVector(500, 0, 300.0f * Row));
		}
		return Unit;
	}

	// Selects the unit with a click in the default mode, then arms the mode.
	void SelectThenArm(AUnit* Unit, ActionType Mode)
	{
		// The order matters: in move mode, for one, a click on a unit resets the mode and selects
		// nothing, so the mode is armed only after the selecting click.
		Host->Action = ActionType::Type_Default;
		ClickOn(Unit);
		Host->Action = Mode;
	}

	AControllerUnderTest* Guest = nullptr;
	APlanetUnderTest* Home = nullptr;
	APlanetUnderTest* Near = nullptr;
	APlanetUnderTest* Far = nullptr;
	AHunterUnderTest* OwnHunter = nullptr;
	ABomberUnderTest* OwnBomber = nullptr;
	AScoutUnderTest* OwnScout = nullptr;
	AShipyardUnderTest* OwnShipyard = nullptr;
	AHunterUnderTest* ForeignHunter = nullptr;
	AShipyardUnderTest* ForeignShipyard = nullptr;
	AHunterUnderTest* NearForeignHunter = nullptr;
	ABlockerUnderTest* Blocker = nullptr;
};

TEST_F(CommandsTest, EveryClickFirstHidesThePlanetsAndTheOwnUnitsInfoboxes)
{
	ClickOnEmptySpace();
	for (const APlanetUnderTest* Planet : {Home, Near, Far})
	{
		EXPECT_EQ(Planet->Recorded.Count("HidePlanetInfobox"), 1);
	}
	// The two hunters stand for their owners: the host's is hidden once, the guest's not at all.
	for (const AHunterUnderTest* Unit : {OwnHunter, ForeignHunter})
	{
		EXPECT_EQ(Unit->Recorded.Count("HideUnitInfobox"), Unit == OwnHunter ? 1 : 0);
	}

	// Without the player state the click ends once the planets are hidden.
	Host->MyPlayerState = nullptr;
	// The planet count rises to 2 while the unit count stays at 1, which places the exit between
	// the two hiding steps and before any selection.
	ClickOn(OwnHunter);
	EXPECT_EQ(Home->Recorded.Count("HidePlanetInfobox"), 2);
	EXPECT_EQ(OwnHunter->Recorded.Count("HideUnitInfobox"), 1);
	EXPECT_EQ(Host->SelectedUnit, nullptr);
}

// Serves both as the thing to click and as the expected result. Nothing means empty space in the
// first role and a null pointer in the second.
enum class EClicked
{
	Nothing,
	Blocker,
	OwnHunter,
	ForeignHunter,
	Near
};

struct FClickCase
{
	const char* Name;
	ActionType Mode;
	bool bOwnHunterSelected;
	EClicked Clicked;
	ActionType ExpectedMode;
	EClicked ExpectedSelected;
	// The last clicked planet: Far (clicked before the case), Near, or none.
	EClicked ExpectedTarget;
	// Takes precedence over ExpectedTarget: when true, the click must end before the planet step
	// and Far stays the target.
	bool bTargetKept;
};

TEST_F(CommandsTest, TheClickDecisionTable)
{
	using enum ActionType;
	// The target column tells the two kinds of failed attack apart. Refused out of phase, the
	// click goes on to the planet step, finds no planet and clears Far. Without a selection, or
	// aimed at the selected unit itself, it ends earlier and Far remains.
	const std::vector<FClickCase> Cases = {
		{"nothing: deselect, mode kept", Type_Move, true, EClicked::Nothing, Type_Move, EClicked::Nothing,
			EClicked::Nothing, false},
		{"neither unit nor planet: selection and mode kept", Type_Move, true, EClicked::Blocker, Type_Move,
			EClicked::OwnHunter, EClicked::Nothing, false},
		{"own unit selected", Type_Default, false, EClicked::OwnHunter, Type_Default, EClicked::OwnHunter,
			EClicked::Nothing, false},
		{"foreign unit selected too", Type_Default, true, EClicked::ForeignHunter, Type_Default,
			EClicked::ForeignHunter, EClicked::Nothing, false},
		{"a unit in move mode: reset, not selected", Type_Move, true, EClicked::ForeignHunter, Type_Default,
			EClicked::OwnHunter, EClicked::Nothing, false},
		{"a unit in dock mode", Type_Dock, true, EClicked::ForeignHunter, Type_Default, EClicked::OwnHunter,
			EClicked::Nothing, false},
		{"a unit in a mode content sets", Type_Decieve, true, EClicked::ForeignHunter, Type_Default,
			EClicked::OwnHunter, EClicked::Nothing, false},
		{"attack refused out of phase, then the planet step", Type_Destroy, true, EClicked::ForeignHunter, Type_Default,
			EClicked::OwnHunter, EClicked::Nothing, false},
		{"attack on the selected unit itself ends the click", Type_Destroy, true, EClicked::OwnHunter, Type_Default,
			EClicked::OwnHunter, EClicked::Nothing, true},
		{"attack without a selection ends the click", Type_Destroy, false, EClicked::ForeignHunter, Type_Default,
			EClicked::Nothing, EClicked::Nothing, true},
		{"planet in default mode", Type_Default, true, EClicked::Near, Type_Default, EClicked::OwnHunter,
			EClicked::Near, false},
		{"planet in dock mode", Type_Dock, true, EClicked::Near, Type_Default, EClicked::OwnHunter, EClicked::Near,
			false},
		{"planet in destroy mode", Type_Destroy, true, EClicked::Near, Type_Default, EClicked::OwnHunter,
			EClicked::Near, false},
		{"planet in a mode content sets", Type_ConstructShip, true, EClicked::Near, Type_Default, EClicked::OwnHunter,
			EClicked::Near, false},
	};
	// The return type is spelled out because the branches return pointers to different classes,
	// from which a lambda could not deduce one type.
	const auto ActorOf = [this](EClicked Clicked) -> AActor* {
		switch (Clicked)
		{
		case EClicked::Blocker: return Blocker;
		case EClicked::OwnHunter: return OwnHunter;
		case EClicked::ForeignHunter: return ForeignHunter;
		case EClicked::Near: return Near;
		case EClicked::Nothing: break;
		}
		return nullptr;
	};
	// Phase 1 is neither the destruction phase (2) nor the move phase (3), so the rows test
	// selection and mode without an order being carried out.
	SetPhase(1);
	for (const FClickCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Every row starts from Far as the last clicked planet. Without that known start, a kept
		// target could not be told from one that was never set.
		Host->Action = ActionType::Type_Default;
		ClickOn(Far);
		ASSERT_EQ(TargetPlanetOf(Host), Far);
		// Written directly instead of clicked, because a click on a unit would clear the target
		// planet that was just set.
		Host->SelectedUnit = Case.bOwnHunterSelected ? OwnHunter : nullptr;
		Host->Action = Case.Mode;

		if (AActor* Clicked = ActorOf(Case.Clicked))
		{
			ClickOn(Clicked);
		}
		else
		{
			ClickOnEmptySpace();
		}

		EXPECT_EQ(Host->Action, Case.ExpectedMode);
		EXPECT_EQ(Host->SelectedUnit, ActorOf(Case.ExpectedSelected));
		EXPECT_EQ(TargetPlanetOf(Host), Case.bTargetKept ? Far : ActorOf(Case.ExpectedTarget));
		EXPECT_EQ(ForeignHunter->UnitToDestroy, nullptr);
	}
}

TEST_F(CommandsTest, OnlyOwnUnitsShowTheirInfoboxAndAPlanetShowsItsWithThePlayer)
{
	// A foreign unit can be selected by a click, yet its infobox stays closed: selection and
	// infobox follow different rules.
	ClickOn(ForeignHunter);
	ClickOn(OwnHunter);
	ClickOn(Near);
	EXPECT_EQ(ForeignHunter->Recorded.Count("ShowUnitInfobox"), 0);
	EXPECT_EQ(OwnHunter->Recorded.Count("ShowUnitInfobox"), 1);
	EXPECT_EQ(Near->Recorded.Count("ShowPlanetInfobox"), 1);
	EXPECT_EQ(Near->InfoboxPlayer, Host);
}

struct FAttackCase
{
	const char* Name;
	int32 Phase;
	// Decides before bBomber: when true, the guest's hunter attacks whatever bBomber says.
	bool bForeignAttacker;
	bool bBomber;
	int32 Target; // 0 foreign hunter, 1 foreign shipyard, 2 foreign hunter elsewhere, 3 own scout
	bool bOrdered;
};

TEST_F(CommandsTest, AnAttackIsOrderedOnlyByTheRulesOfAttack)
{
	// Each refused row breaks a single rule. The foreign attacker, for example, is a hunter aimed
	// at a ship of the other player at the same planet in phase 2, so only its owner can be the
	// reason.
	const std::vector<FAttackCase> Cases = {
		{"hunter on a ship", 2, false, false, 0, true},
		{"bomber on a structure", 2, false, true, 1, true},
		{"hunter on a structure", 2, false, false, 1, false},
		{"bomber on a ship", 2, false, true, 0, false},
		{"target at another planet", 2, false, false, 2, false},
		{"own target", 2, false, false, 3, false},
		{"foreign attacker", 2, true, false, 3, false},
		{"outside the destruction phase", 3, false, false, 0, false},
	};
	for (const FAttackCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		AUnit* Targets[] = {ForeignHunter, ForeignShipyard, NearForeignHunter, OwnScout};
		AUnit* Target = Targets[Case.Target];
		// The casts give the branches a common type, which the conditional operator cannot find
		// between two sibling classes.
		AUnit* Attacker = Case.bForeignAttacker ? static_cast<AUnit*>(ForeignHunter)
			: Case.bBomber                      ? static_cast<AUnit*>(OwnBomber)
												: OwnHunter;
		// Rows share units: the first leaves the foreign hunter marked as attacked, and the later
		// refusals against it would fail without this reset.
		for (AUnit* Unit : {static_cast<AUnit*>(OwnHunter), static_cast<AUnit*>(OwnBomber), Target,
				 static_cast<AUnit*>(ForeignHunter)})
		{
			Unit->UnitToDestroy = nullptr;
			Unit->bAttacked = Unit->bAttacking = false;
		}
		SetPhase(Case.Phase);
		SelectThenArm(Attacker, ActionType::Type_Destroy);
		// Recorded calls add up over the rows, so the check below compares the difference. Targets
		// that are not hunters count as 0 here and skip that check.
		const int32 SoundsBefore = Cast<AHunterUnderTest>(Target)
			? Cast<AHunterUnderTest>(Target)->Recorded.Count("PlayActiveSound(true)")
			: 0;

		ClickOn(Target);

		// The mode falls back to default and the attacker stays selected whether the order was
		// given or refused.
		EXPECT_EQ(Host->Action, ActionType::Type_Default);
		EXPECT_EQ(Host->SelectedUnit, Attacker);
		EXPECT_EQ(Attacker->UnitToDestroy, Case.bOrdered ? Target : nullptr);
		EXPECT_EQ(Attacker->bAttacking, Case.bOrdered);
		EXPECT_EQ(Target->bAttacked, Case.bOrdered);
		if (auto* Hunter = Cast<AHunterUnderTest>(Target))
		{
			EXPECT_EQ(Hunter->Recorded.Count("PlayActiveSound(true)") - SoundsBefore, Case.bOrdered ? 1 : 0);
		}
	}
	// The shipyard's sound is checked once for the whole table: the bomber's attack plays it, the
	// hunter's refused one adds nothing.
	EXPECT_EQ(ForeignShipyard->Recorded.Count("PlayActiveSound(true)"), 1);
}

TEST_F(CommandsTest, AMoveOrderIsGivenInTheMovePhaseToAnyPlanetAndCancelsADockingSlot)
{
	SetPhase(3);
	// Set by hand so that the move order has a docking slot to cancel.
	OwnHunter->SocketToDockTo = Struct1;
	SelectThenArm(OwnHunter, ActionType::Type_Move);
	ClickOn(Far);
	EXPECT_TRUE(OwnHunter->bMoving);
	EXPECT_EQ(OwnHunter->TargetPlanet, Far);
	EXPECT_TRUE(OwnHunter->SocketToDockTo.IsNone());
	EXPECT_EQ(OwnHunter->Recorded.Count("PlayTravelingSound(true)"), 1);
	EXPECT_EQ(Host->Action, ActionType::Type_Default);
}

TEST_F(CommandsTest, AMoveClickWithoutAnOrderResetsOrKeepsTheMode)
{
	struct FCase
	{
		const char* Name;
		int32 Phase;
		AUnit* Selected;
		bool bWithoutGameState;
		ActionType ExpectedMode;
	};
	// The refusals differ in what they leave behind: a wrong phase or a foreign unit drops the
	// mode to default, while a missing unit or game state leaves the move mode armed.
	const std::vector<FCase> Cases = {
		{"not the move phase", 2, OwnHunter, false, ActionType::Type_Default},
		{"no selected unit", 3, nullptr, false, ActionType::Type_Move},
		{"a foreign selected unit", 3, ForeignHunter, false, ActionType::Type_Default},
		{"no game state", 3, OwnHunter, true, ActionType::Type_Move},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		SetPhase(Case.Phase);
		// Assigned in every row, so a row after one without a game state would get it back.
		Host->GameState = Case.bWithoutGameState ? nullptr : GameState;
		Host->SelectedUnit = Case.Selected;
		Host->Action = ActionType::Type_Move;
		ClickOn(Far);
		EXPECT_EQ(Host->Action, Case.ExpectedMode);
		for (const AUnit* Unit : {static_cast<AUnit*>(OwnHunter), static_cast<AUnit*>(ForeignHunter)})
		{
			EXPECT_FALSE(Unit->bMoving);
			EXPECT_EQ(Unit->TargetPlanet, nullptr);
		}
	}
}

TEST_F(CommandsTest, TheDockKeyArmsForAnyStructureInTheMovePhaseAndTheSlotKeysOrderOwnOnes)
{
	SetPhase(3);
	// Marked as moving beforehand, so that the slot order can be seen to cancel the move.
	OwnShipyard->bMoving = true;
	Host->SelectedUnit = OwnShipyard;
	Host->DockToPlanet();
	ASSERT_EQ(Host->Action, ActionType::Type_Dock);
	Host->SelectStruct2();
	EXPECT_EQ(OwnShipyard->SocketToDockTo, Struct2);
	EXPECT_FALSE(OwnShipyard->bMoving);
	EXPECT_EQ(OwnShipyard->Recorded.Count("PlayDockingSound(true)"), 1);
	EXPECT_EQ(Host->Action, ActionType::Type_Default);

	// A foreign structure arms the mode; its slot key only resets it.
	Host->SelectedUnit = ForeignShipyard;
	Host->DockToPlanet();
	ASSERT_EQ(Host->Action, ActionType::Type_Dock);
	Host->SelectStruct1();
	EXPECT_TRUE(ForeignShipyard->SocketToDockTo.IsNone());
	EXPECT_EQ(Host->Action, ActionType::Type_Default);

	// A slot key outside the dock mode, a ship, or another phase: nothing.
	Host->SelectedUnit = OwnShipyard;
	// The previous slot key put the mode back to default, so this one must leave Struct2 from the
	// first order in place.
	Host->SelectStruct3();
	EXPECT_EQ(OwnShipyard->SocketToDockTo, Struct2);
	Host->SelectedUnit = OwnHunter;
	Host->DockToPlanet();
	EXPECT_EQ(Host->Action, ActionType::Type_Default);
	SetPhase(4);
	Host->SelectedUnit = OwnShipyard;
	Host->DockToPlanet();
	EXPECT_EQ(Host->Action, ActionType::Type_Default);
}

TEST_F(CommandsTest, TheUndockKeyMarksAnySelectedStructureInTheMovePhase)
{
	struct FCase
	{
		const char* Name;
		int32 Phase;
		AUnit* Selected;
		bool bMarked;
	};
	const std::vector<FCase> Cases = {
		{"own structure", 3, OwnShipyard, true},
		{"foreign structure", 3, ForeignShipyard, true},
		{"a ship", 3, OwnHunter, false},
		{"another phase", 4, OwnShipyard, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		for (AUnit* Unit :
			{static_cast<AUnit*>(OwnShipyard), static_cast<AUnit*>(ForeignShipyard), static_cast<AUnit*>(OwnHunter)})
		{
			// The first row marks the own shipyard, and without the reset the refused row in phase
			// 4 would find it still marked.
			Unit->bUndocking = false;
		}
		SetPhase(Case.Phase);
		Host->SelectedUnit = Case.Selected;
		// The move mode shows whether the key acted: it becomes default when a structure is marked
		// and stays armed when the key is refused.
		Host->Action = ActionType::Type_Move;
		Host->UndockfromPlanet();
		EXPECT_EQ(Case.Selected->bUndocking, Case.bMarked);
		EXPECT_EQ(Host->Action, Case.bMarked ? ActionType::Type_Default : ActionType::Type_Move);
	}
	// Total over all four rows: only the first plays it on this shipyard, the one in phase 4 does
	// not.
	EXPECT_EQ(OwnShipyard->Recorded.Count("PlayUndockingSound(true)"), 1);
}

TEST_F(CommandsTest, AScoutDiscoversOnceAtAnAdjacentPlanetInTheDiscoverPhase)
{
	// Gives Far something to discover, so an empty result there comes from the missing link and
	// not from an empty planet.
	AHunterUnderTest* FarForeignHunter = Place(Give<AHunterUnderTest>(Guest, Far), 0);
	// A second candidate at Near leaves one undiscovered after the first success, so the later
	// repeat fails because the scout is spent, not for lack of units.
	AHunterUnderTest* SecondNearForeignHunter = Place(Give<AHunterUnderTest>(Guest, Near), 1);
	// A reference, so the checks below see the list as it is after each click.
	const TArray<AUnit*>& Discovered = Host->MyPlayerState->DiscoveredUnits;
	const auto Discover = [&](APlanet* Planet, int32 Phase) {
		SetPhase(Phase);
		SelectThenArm(OwnScout, ActionType::Type_Discover);
		ClickOn(Planet);
		EXPECT_EQ(Host->Action, ActionType::Type_Default);
	};

	// First the right planet in the wrong phase, then the right phase at an unlinked planet.
	// Neither may use up the scout's discovery.
	Discover(Near, 4);
	Discover(Far, 5);
	EXPECT_TRUE(Discovered.IsEmpty());
	EXPECT_FALSE(OwnScout->bDidDiscover);

	Discover(Near, 5);
	ASSERT_EQ(Discovered.Num(), 1);
	// Which of the two hunters is found is left open; the test depends only on its being one of
	// those at Near.
	EXPECT_TRUE(Discovered[0] == NearForeignHunter || Discovered[0] == SecondNearForeignHunter);
	EXPECT_TRUE(OwnScout->bDidDiscover);
	EXPECT_EQ(OwnScout->Recorded.Count("PlayActiveSound(true)"), 1);

	Discover(Near, 5);
	EXPECT_EQ(Discovered.Num(), 1);
	EXPECT_FALSE(Discovered.Contains(FarForeignHunter));
}

TEST_F(CommandsTest, TheModeKeysSetTheirModeWhateverThePhase)
{
	const std::vector<std::pair<void (AMousePlayerController::*)(), ActionType>> Keys = {
		{&AMousePlayerController::HotkeyMove, ActionType::Type_Move},
		{&AMousePlayerController::InitMovement, ActionType::Type_Move},
		{&AMousePlayerController::PressedDestroyUnit, ActionType::Type_Destroy},
		{&AMousePlayerController::PressedDiscoverUnit, ActionType::Type_Discover},
	};
	// Neither phase takes a move, attack or discovery order (those need 3, 2 and 5), so the keys
	// arm the mode without regard to the phase and the click decides later.
	for (const int32 Phase : {1, 4})
	{
		SetPhase(Phase);
		for (const auto& KeyAndMode : Keys)
		{
			AMousePlayerController* Controller = Host;
			// None of these keys sets the dock mode, so the expected value can only come from the
			// handler, not from the previous pass.
			Controller->Action = ActionType::Type_Dock;
			(Controller->*KeyAndMode.first)();
			EXPECT_EQ(Controller->Action, KeyAndMode.second);
		}
	}
}

TEST_F(CommandsTest, TheNineActionsAreBoundOnReleaseInTheTablesOrder)
{
	// The order counts: the calls below pick handlers by position, such as 2 for "NextPhase" and 5
	// to 7 for the slot keys.
	const std::vector<std::string> Expected = {
		"LMB", "MoveUnit", "NextPhase", "DestroyUnit", "DockToPlanet", "1", "2", "3", "UndockFromPlanet"};
	ASSERT_NE(Host->InputComponent, nullptr);
	EXPECT_EQ(Host->InputComponent->GetFName(), FName("PC_InputComponent0"));
	const TArray<FInputActionBinding>& Bindings = Host->InputComponent->ActionBindings;
	// Fatal, because the loop indexes Expected by the number of bindings and would read past its
	// end if there were more.
	ASSERT_EQ(Bindings.Num(), static_cast<int32>(Expected.size()));
	for (int32 Index = 0; Index < Bindings.Num(); ++Index)
	{
		EXPECT_EQ(Bindings[Index].ActionName.ToString().ToStdString(), Expected[size_t(Index)]);
		EXPECT_EQ(Bindings[Index].KeyEvent, IE_Released);
	}
	EXPECT_TRUE(Host->bShowMouseCursor);
	EXPECT_TRUE(Host->bEnableClickEvents);
	EXPECT_TRUE(Host->IsInputModeGameAndUI());

	// The "NextPhase" key skips the phase; the slot keys name their slots.
	SetPhase(1);
	Bindings[2].Handler();
	EXPECT_EQ(GameState->CurrentPhase, 2);
	SetPhase(3);
	Host->SelectedUnit = OwnShipyard;
	for (const auto& [Index, Slot] :
		std::vector<std::pair<int32, const char*>>{{5, "Struct1"}, {6, "Struct2"}, {7, "Struct3"}})
	{
		// The dock key is pressed again in each pass, since a slot key puts the mode back to
		// default and the next one would do nothing.
		Bindings[4].Handler();
		Bindings[Index].Handler();
		EXPECT_EQ(OwnShipyard->SocketToDockTo, FName(Slot));
	}
	Bindings[3].Handler();
	EXPECT_EQ(Host->Action, ActionType::Type_Destroy);
	// The move key replaces the armed destroy mode directly, with no reset in between.
	Bindings[1].Handler();
	EXPECT_EQ(Host->Action, ActionType::Type_Move);
}
}
