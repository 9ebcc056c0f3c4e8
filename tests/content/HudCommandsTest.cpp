// The content's HUD commands in a host + client match: a player reads his units, builds one, moves it, attacks
// with it and wins the fight, all through the console and its answers.

#include "game/GameTestFixture.h"

#include "content/BP_MousePlayerController.h"
#include "engine/input/Console.h"
#include "engine/input/ConsoleCompletion.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Spaceship_Hunter.h"
#include "game/Unit.h"

#include "engine/files/FileHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>

namespace
{
// Runs a listening host and one client in a single session and gives each machine its own console.
// Tests type lines with Run, advance the game with EndPhase and look up units with OwnUnit.
class HudMatch : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Host = &Session.StartHost("/Game/Maps/LevelGeneration?listen");
		// Skipping in SetUp also keeps the test body from running, so the pointers and consoles
		// left unset here are not used.
		if (!Session.IsHostListening())
		{
			GTEST_SKIP() << "this build has no network driver";
		}
		Client = &Session.AddClient();
		// The controllers are looked up afresh on each try because they may not exist yet. The
		// order of the conditions matters: the client's player state and game state are tested for
		// null before the unit counts are read through them.
		ASSERT_TRUE(Session.PumpUntil([&] {
			HostPlayer = FirstPlayerControllerOf<ABP_MousePlayerController>(*Host);
			ClientPlayer = FirstPlayerControllerOf<ABP_MousePlayerController>(*Client);
			return HostPlayer && ClientPlayer && ClientPlayer->MyPlayerState && ClientPlayer->GameState &&
				ClientPlayer->MyPlayerState->OwningUnits.Num() == 4 &&
				HostPlayer->MyPlayerState->OwningUnits.Num() == 4;
		}));
		Session.Pump(90);
		// The consoles need a running machine, so they are optional members that are filled once
		// both machines are up.
		HostConsole.emplace(*Host);
		ClientConsole.emplace(*Client);
	}

	// Runs the line and returns what the machine answered.
	std::string Run(FMachine& Machine, const std::string& Line)
	{
		// Clearing the history first limits the answer to what is logged while this line runs. No
		// frame is pumped before the history is read, so anything logged later is not part of the
		// answer.
		Machine.GetLog().ClearHistory();
		// Exec is expected to succeed even when the game refuses the order: a move in the wrong
		// phase still runs, and its refusal is found in the answer text.
		EXPECT_TRUE((&Machine == Host ? *HostConsole : *ClientConsole).Exec(Line)) << Line;
		std::string Answer;
		for (const std::string& Said : Machine.GetLog().GetHistory())
		{
			Answer += Said + "\n";
		}
		return Answer;
	}

	// Both players ready; returns once both machines are in the next phase and the view has been recomputed.
	void EndPhase()
	{
		// Phase and round are folded into one counter that grows by one per phase, because the
		// phase number alone drops from 5 to 1 between rounds. Phase 5 of round 1 gives 10 and
		// phase 1 of round 2 gives 11.
		const int32 Step = Phase() + 5 * HostPlayer->GameState->CurrentRound;
		Run(*Host, "Ready");
		Run(*Client, "Ready");
		ASSERT_TRUE(Session.PumpUntil([&] {
			// The host decides when the step is reached; the client is then awaited until its own
			// copy of the phase agrees.
			return HostPlayer->GameState->CurrentPhase + 5 * HostPlayer->GameState->CurrentRound == Step + 1 &&
				ClientPlayer->GameState->CurrentPhase == HostPlayer->GameState->CurrentPhase;
		}));
		Session.Pump(90);
	}

	int32 Phase() const { return HostPlayer->GameState->CurrentPhase; }

	// Returns the player's unit of that name after passing over Skip earlier matches, or null when
	// there are too few. With Skip 1 the second hunter is returned.
	AUnit* OwnUnit(ABP_MousePlayerController* Player, const char* ClassName, int32 Skip = 0)
	{
		for (AUnit* Unit : Player->MyPlayerState->OwningUnits)
		{
			// Skip is tested last, so it counts down just for valid units with the right name. The
			// validity check also makes a destroyed unit count as gone, which the fight test waits
			// for.
			if (IsValid(Unit) && Unit->UnitName.ToString() == FString(ClassName) && Skip-- == 0)
			{
				return Unit;
			}
		}
		return nullptr;
	}

	// Declared before the consoles, so they are destroyed first, while the session they work on
	// still exists.
	FGameTestSession Session;
	FMachine* Host = nullptr;
	FMachine* Client = nullptr;
	ABP_MousePlayerController* HostPlayer = nullptr;
	ABP_MousePlayerController* ClientPlayer = nullptr;
	std::optional<FConsole> HostConsole;
	std::optional<FConsole> ClientConsole;
};

// Searches for a fragment, so the rest of the answer may change freely. As a macro it reports a
// failure at the line of the test that used it.
#define EXPECT_SAYS(Answer, Fragment) EXPECT_NE((Answer).find(Fragment), std::string::npos) << (Answer)

TEST_F(HudMatch, APlayerBuildsMovesAttacksAndWinsAFightThroughTheConsole)
{
	EXPECT_SAYS(Run(*Host, "status"), "round 1, phase 1: Administration");
	EXPECT_SAYS(Run(*Host, "status"), "the phase waits for: player 0, player 1");
	EXPECT_SAYS(Run(*Client, "units"), "orbiting planet 5");
	EXPECT_SAYS(Run(*Host, "help build"), "hunter 3");
	EXPECT_SAYS(Run(*Host, "move"), "wrong phase");
	EXPECT_SAYS(Run(*Client, "skip"), "only the host");
	// The match starts in phase 1, so two phase ends lead to the move phase, 3.
	EndPhase();
	EndPhase();

	// Move phase: the client's hunter goes to planet 4, where the fight will be.
	ASSERT_EQ(Phase(), 3);
	// The name is kept as a string because it is still needed after the unit has been destroyed.
	const FString EnemyName = OwnUnit(ClientPlayer, "Hunter")->GetName();
	EXPECT_SAYS(Run(*Client, "click unit " + EnemyName.ToStdString()), "selected " + EnemyName.ToStdString());
	EXPECT_SAYS(Run(*Client, "move"), "now click planet");
	EXPECT_SAYS(Run(*Client, "click planet 4"), "will fly to planet 4");
	// The client's selection does not carry over to the host: this is the move phase, yet the host
	// has nothing selected.
	EXPECT_SAYS(Run(*Host, "move"), "no selection");
	EXPECT_SAYS(Run(*Host, "build hunter"), "wrong phase");
	EndPhase();

	// Construct phase: the host's constructor builds a hunter, at the class's price.
	ASSERT_EQ(Phase(), 4);
	const FString Builder = OwnUnit(HostPlayer, "Constructor")->GetName();
	EXPECT_SAYS(Run(*Host, "click unit " + Builder.ToStdString()), "selected");
	EXPECT_SAYS(Run(*Host, "build shipyard"), "will build a Shipyard");
	// A second build order to the same constructor takes the place of the shipyard; the units
	// answer further down is expected to list the hunter.
	EXPECT_SAYS(Run(*Host, "build hunter"), "will build a Hunter at planet 0 for 3");
	EXPECT_SAYS(Run(*Host, "click unit " + OwnUnit(HostPlayer, "Scout")->GetName().ToStdString()), "selected");
	EXPECT_SAYS(Run(*Host, "build wormholegenerator"), "will build a Wormhole Generator");
	EXPECT_SAYS(Run(*Host, "click unit " + OwnUnit(HostPlayer, "Refinery")->GetName().ToStdString()), "selected");
	EXPECT_SAYS(Run(*Host, "build shipyard"), "not enough resources");
	EXPECT_SAYS(Run(*Host, "units"), "build Hunter for 3");
	EndPhase();
	// Skip 1 passes over the hunter the host already has, so this waits for the one just built.
	ASSERT_TRUE(Session.PumpUntil([&] { return OwnUnit(HostPlayer, "Hunter", 1) != nullptr; }));
	AUnit* Built = OwnUnit(HostPlayer, "Hunter", 1);
	EXPECT_FLOAT_EQ(HostPlayer->MyPlayerState->Resources, 7.0f);
	// Three phase ends lead from phase 5 through phases 1 and 2 of the next round to phase 3.
	EndPhase();
	EndPhase();
	EndPhase();

	// Move phase of round 2: the new hunter goes to planet 4 too.
	ASSERT_EQ(Phase(), 3);
	EXPECT_SAYS(Run(*Host, "click unit " + Built->GetName().ToStdString()), "selected");
	EXPECT_SAYS(Run(*Host, "move"), "now click planet");
	EXPECT_SAYS(Run(*Host, "click planet 4"), "will fly to planet 4");
	EndPhase();
	APlanet* Arena = HostPlayer->GameState->Planets[4];
	// The flight goes on over many frames, so this wait is given its own, larger limit. The unit
	// has arrived when the planet is set and both travel flags are down.
	ASSERT_TRUE(Session.PumpUntil(
		[&] { return Built->PlanetOrbiting == Arena && !Built->bTravelling && !Built->bTravelStarted; }, 60 * 120));
	Session.Pump(2);
	EXPECT_TRUE(Host->GetLog().Contains(Built->GetName().ToStdString() + " (Hunter, player 0) arrived at planet 4"));
	// From phase 4 these three ends pass phase 5 and phase 1 of round 3 and stop in phase 2.
	EndPhase();
	EndPhase();
	EndPhase();

	// Destruction phase of round 3: the host sees the enemy at planet 4 and attacks it.
	ASSERT_EQ(Phase(), 2);
	// The host's hunter now orbits the same planet as the enemy, so the enemy's name appears in
	// the host's list.
	EXPECT_SAYS(Run(*Host, "planets"), EnemyName.ToStdString());
	EXPECT_SAYS(Run(*Host, "click unit " + Built->GetName().ToStdString()), "selected");
	EXPECT_SAYS(Run(*Host, "attack"), "now click unit");
	EXPECT_SAYS(Run(*Host, "click unit " + EnemyName.ToStdString()), "will attack " + EnemyName.ToStdString());
	EndPhase();
	// OwnUnit skips invalid units, so null here means that the client's single hunter is gone on
	// the client's machine too.
	ASSERT_TRUE(Session.PumpUntil([&] { return OwnUnit(ClientPlayer, "Hunter") == nullptr; }));
	Session.Pump(2);
	EXPECT_TRUE(Client->GetLog().Contains("destroyed: " + EnemyName.ToStdString()));
	EXPECT_TRUE(Host->GetLog().Contains("destroyed: " + EnemyName.ToStdString()));
	// Run clears the history first, so the destroyed line, which also holds the enemy's name,
	// cannot turn up in this answer.
	EXPECT_EQ(Run(*Host, "planets").find(EnemyName.ToStdString()), std::string::npos);
	EXPECT_EQ(Run(*Client, "units").find(EnemyName.ToStdString()), std::string::npos);
}
}

namespace
{
// The value of each data- attribute of each element of the class, in document order.
std::vector<std::map<std::string, std::string>> ElementsOfClass(const std::string& Svg, const std::string& Class)
{
	std::vector<std::map<std::string, std::string>> Out;
	// Group 1 tells whether the element is selected and group 2 holds the remaining attributes.
	// The class must be the first attribute, and it goes into the pattern unescaped, so pass a
	// plain word such as unit.
	const std::regex Element("<[a-z]+ class=\"" + Class + "( selected)?\"([^>]*)>");
	const std::regex Attribute("data-([a-z]+)=\"([^\"]*)\"");
	for (std::sregex_iterator It(Svg.begin(), Svg.end(), Element), End; It != End; ++It)
	{
		std::map<std::string, std::string> Data;
		// The iterator below keeps positions in this string, so it needs a named copy that
		// outlives the inner loop.
		const std::string Attributes = (*It)[2];
		for (std::sregex_iterator A(Attributes.begin(), Attributes.end(), Attribute); A != std::sregex_iterator(); ++A)
		{
			Data[(*A)[1]] = (*A)[2];
		}
		// Stored beside the data attributes under a key of its own, so callers can read it in the
		// same way.
		Data["selected"] = (*It)[1].matched ? "yes" : "no";
		Out.push_back(std::move(Data));
	}
	return Out;
}

TEST_F(HudMatch, TheMapShowsThePlanetsRoutesAndUnitsThePlayerSees)
{
	const std::string Path = ::testing::TempDir() + "hud-map-test.svg";
	const FString Own = OwnUnit(ClientPlayer, "Scout")->GetName();
	// Selecting a unit before the map is written gives the drawing one selected element to check.
	Run(*Client, "click unit " + Own.ToStdString());
	EXPECT_SAYS(Run(*Client, "map " + Path), "wrote");
	FString Text;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *FString(Path)));
	const std::string Svg = Text.ToStdString();
	EXPECT_TRUE(Svg.starts_with("<svg") && Svg.ends_with("</svg>\n"));

	const TArray<APlanet*>& Planets = ClientPlayer->GameState->Planets;
	const auto PlanetsDrawn = ElementsOfClass(Svg, "planet");
	ASSERT_EQ(PlanetsDrawn.size(), static_cast<size_t>(Planets.Num()));
	std::set<std::pair<int, int>> Routes;
	for (const APlanet* Planet : Planets)
	{
		for (const APlanet* Next : Planet->AdjacentPlanets)
		{
			// Neighbours may list each other, so the pair is stored with the smaller id first: 3
			// to 5 and 5 to 3 both become (3, 5).
			Routes.insert({std::min(Planet->ID, Next->ID), std::max(Planet->ID, Next->ID)});
		}
	}
	std::set<std::pair<int, int>> RoutesDrawn;
	for (const auto& Route : ElementsOfClass(Svg, "route"))
	{
		// Taken as drawn, without sorting, so the map has to write the smaller id as the start of
		// a route.
		RoutesDrawn.insert({std::stoi(Route.at("from")), std::stoi(Route.at("to"))});
	}
	EXPECT_EQ(RoutesDrawn, Routes);

	const auto UnitsDrawn = ElementsOfClass(Svg, "unit");
	std::set<std::string> Names;
	for (const auto& Unit : UnitsDrawn)
	{
		Names.insert(Unit.at("name"));
		EXPECT_EQ(Unit.at("selected"), Unit.at("name") == Own.ToStdString() ? "yes" : "no") << Unit.at("name");
	}
	for (const AUnit* Unit : ClientPlayer->MyPlayerState->OwningUnits)
	{
		EXPECT_TRUE(Names.contains(Unit->GetName().ToStdString())) << Unit->GetName();
	}
	// What the client does not see stays off his map: the host's units at planet 0 are out of his sensors' reach.
	for (const AUnit* Unit : HostPlayer->MyPlayerState->OwningUnits)
	{
		EXPECT_FALSE(Names.contains(Unit->GetName().ToStdString())) << Unit->GetName();
	}
	std::remove(Path.c_str());
}
}

namespace
{
// The line editor's tab completion, asked directly (driving libedit through a pseudo-terminal is left out).
TEST_F(HudMatch, TabCompletionOffersCommandsUnitNamesAndPlanetIds)
{
	using FWords = std::vector<FString>;
	EXPECT_EQ(CompleteConsoleLine(*Client, "cli"), FWords{"click"});
	EXPECT_EQ(CompleteConsoleLine(*Client, "help bu"), FWords{"build"});
	EXPECT_EQ(CompleteConsoleLine(*Client, "click pl"), FWords{"planet"});
	// Ids are completed as text, so 1 also offers 10 and 11.
	EXPECT_EQ(CompleteConsoleLine(*Client, "click planet 1"), (FWords{"1", "10", "11"}));
	EXPECT_EQ(CompleteConsoleLine(*Client, "build sh"), FWords{"shipyard"});
	const FString Scout = OwnUnit(ClientPlayer, "Scout")->GetName();
	// The typed name lacks its last character and is in lower case, yet the completion offers the
	// name in its real spelling.
	EXPECT_EQ(CompleteConsoleLine(*Client, "click unit " + Scout.Left(Scout.Len() - 1).ToLower().ToStdString()),
		FWords{Scout});
	EXPECT_TRUE(CompleteConsoleLine(*Client, "status x").empty());
}
}
