// The level reader: level files of every shape, read into the game mode's lists.

#include "GameTestFixture.h"
#include "TurnFlowTestClasses.h"

#include "engine/core/LogContext.h"
#include "engine/files/FileHelper.h"
#include "engine/files/Paths.h"
#include "game/JsonParser.h"
#include "game/Orvalis_GameMode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using FPlanetList = std::vector<FPlanetToBeSpawned>;

// Builds one expected planet in a single expression, so that a row of the table below can state it
// inline.
FPlanetToBeSpawned Planet(FVector Location, const char* PlanetType, const char* AtmosphereType, float Scale)
{
	FPlanetToBeSpawned Result;
	Result.Location = Location;
	Result.PlanetType = PlanetType;
	Result.AtmosphereType = AtmosphereType;
	Result.Scale = Scale;
	return Result;
}

class LevelReader : public ::testing::Test
{
protected:
	// A fatal failure here makes GoogleTest skip the test body, so the cases can use GameMode
	// without testing it for null.
	void SetUp() override
	{
		Session.StartHost(TurnFlowTestMap);
		GameMode = GameModeOf<AOrvalis_GameMode>(Session.GetHost());
		ASSERT_NE(GameMode, nullptr);
	}

	// Reads Text (none: no file) as the level file of a world named after the case; the file is removed again.
	void ReadLevel(const FString& WorldName, const std::optional<std::string>& Text)
	{
		const FString Path = FPaths::ProjectContentDir() + "JsonFiles/" + WorldName + ".json";
		// No text and empty text are different cases: std::nullopt leaves the reader without a
		// file, while "" gives it a file of zero length.
		if (Text)
		{
			// A fatal assertion returns from this helper alone; the calling test carries on.
			ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(*Text), *Path));
		}
		// The reader appends to whatever the game mode holds, so both lists are emptied first.
		// Otherwise the planets of one case would show up in the next.
		GameMode->PlanetsToBeSpawned = {};
		GameMode->Hyperroutes.Empty();
		UWorld* World = Session.GetHost().GetWorld();
		// The reader derives its file from the map name, so the name has to be set before the
		// actor is spawned.
		World->SetMapName(WorldName);
		// Spawning the actor is what reads the file. The lists are compared without a tick in
		// between, and the file can be deleted straight afterwards.
		World->SpawnActor<AJsonParser>();
		std::remove(*Path);
	}

	// The planets in key order; a key that is not its position shows as a gap.
	FPlanetList ReadPlanets() const
	{
		FPlanetList Result;
		for (const auto& Pair : GameMode->PlanetsToBeSpawned)
		{
			// The size before the push is the expected key: 0 for the first entry, 1 for the
			// second. Keys 0 and 2 would fail at the second entry, with 2 against 1. The check is
			// not fatal, so the whole list still reaches the caller's comparison.
			EXPECT_EQ(Pair.Key, static_cast<int32>(Result.size()));
			Result.push_back(Pair.Value);
		}
		return Result;
	}

	FGameTestSession Session;
	// Found through the session's host in SetUp and not deleted here, so it is usable only while
	// the session runs.
	AOrvalis_GameMode* GameMode = nullptr;
};

// One level file and what must be in the game mode after reading it. Links are written as the two
// planet texts joined by a colon, in file order.
struct FLevelCase
{
	const char* Name;
	std::optional<std::string> Text;
	FPlanetList Planets;
	TArray<FString> Links;
};

// Compares both lists after each file, so a case also fails when the reader stores something in
// the list the file does not mention.
TEST_F(LevelReader, LevelFilesOfEveryShape)
{
	// Planets are keyed by their position in the file, not by IDNumber, so two entries with number
	// 1 both survive under keys 0 and 1. Absent and null members become zero or empty text. Link
	// texts are joined untrimmed and unchecked: " 3" and "7.5" give " 3:7.5". A file that cannot
	// be parsed or holds a value of the wrong type stores nothing, not even the entries before the
	// bad one.
	const std::vector<FLevelCase> Cases = {
		{"Empty", "{}", {}, {}},
		{"Complete",
			R"({"Planets": [{"IDNumber": "1", "LocationX": 10.5, "LocationY": -20, "LocationZ": 3, "PlanetType": "Ice",
			    "AtmosphereType": "Thin", "Scale": 2.5}, {"IDNumber": "2", "LocationX": 1e3, "LocationY": 0, "LocationZ": 0,
			    "PlanetType": "Lava", "AtmosphereType": "Toxic", "Scale": 1}],
			  "Hyperroutes": [{"PlanetOne": "3", "PlanetTwo": "7"}, {"PlanetOne": "2", "PlanetTwo": "1"}]})",
			{Planet({10.5f, -20.0f, 3.0f}, "Ice", "Thin", 2.5f), Planet({1000.0f, 0.0f, 0.0f}, "Lava", "Toxic", 1.0f)},
			{"3:7", "2:1"}},
		{"MissingMembers", R"({"Planets": [{"IDNumber": "1"}, {"LocationX": 4}]})",
			{Planet({0, 0, 0}, "", "", 0.0f), Planet({4, 0, 0}, "", "", 0.0f)}, {}},
		{"NullMembers",
			R"({"Planets": [{"Scale": null, "PlanetType": null}], "Hyperroutes": [{"PlanetOne": null, "PlanetTwo": "2"}]})",
			{Planet({0, 0, 0}, "", "", 0.0f)}, {":2"}},
		{"DuplicateIdNumber", R"({"Planets": [{"IDNumber": "1", "Scale": 1}, {"IDNumber": "1", "Scale": 2}]})",
			{Planet({0, 0, 0}, "", "", 1.0f), Planet({0, 0, 0}, "", "", 2.0f)}, {}},
		{"HyperrouteWithoutPlanetOne", R"({"Hyperroutes": [{"PlanetTwo": "7"}, {}]})", {}, {":7", ":"}},
		{"LinksAsTheyStand",
			R"({"Hyperroutes": [{"PlanetOne": " 3", "PlanetTwo": "7.5"}, {"PlanetOne": "1:2", "PlanetTwo": "x"}]})", {},
			{" 3:7.5", "1:2:x"}},
		{"UnknownMembers",
			R"({"Author": "x", "Planets": [{"Scale": 2, "Moons": [1, 2]}], "Version": {"Major": 1},
			  "Hyperroutes": [{"PlanetOne": "1", "PlanetTwo": "2", "Colour": "red"}]})",
			{Planet({0, 0, 0}, "", "", 2.0f)}, {"1:2"}},
		{"ArrayRoot", R"([{"Planets": [{"Scale": 1}]}])", {}, {}},
		{"Truncated", R"({"Planets": [{"Scale": 1}, {"Scale": 2)", {}, {}},
		{"NotJson", "Planets: 1", {}, {}},
		{"EmptyFile", "", {}, {}},
		{"WrongTypeStoresNothingAtAll",
			R"({"Planets": [{"Scale": 1}, {"Scale": "big"}], "Hyperroutes": [{"PlanetOne": "1"}]})", {}, {}},
		{"MissingFile", std::nullopt, {}, {}},
	};
	for (const FLevelCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The prefix keeps the temporary files apart from the shipped level file, which ReadLevel
		// would otherwise overwrite and delete.
		ReadLevel(FString("LevelReaderTest_") + Case.Name, Case.Text);
		EXPECT_EQ(ReadPlanets(), Case.Planets);
		EXPECT_EQ(GameMode->Hyperroutes, Case.Links);
	}
}

TEST_F(LevelReader, TheReaderAddsToWhatTheGameModeHolds)
{
	// This test spawns the reader itself because ReadLevel would clear this entry. The old link
	// must stay in front of the new one.
	GameMode->Hyperroutes = {"9:9"};
	UWorld* World = Session.GetHost().GetWorld();
	const FString Path = FPaths::ProjectContentDir() + "JsonFiles/LevelReaderTest_Adds.json";
	ASSERT_TRUE(FFileHelper::SaveStringToFile(R"({"Hyperroutes": [{"PlanetOne": "1", "PlanetTwo": "2"}]})", *Path));
	World->SetMapName("LevelReaderTest_Adds");
	World->SpawnActor<AJsonParser>();
	std::remove(*Path);
	EXPECT_EQ(GameMode->Hyperroutes, (TArray<FString>{"9:9", "1:2"}));
}

TEST(LevelReaderWithoutGameMode, ReadsAndStoresNothing)
{
	// A match runs on another machine of the same process: a reader without the game's game mode stores nowhere.
	FGameTestSession Match;
	Match.StartHost(TurnFlowTestMap);
	const AOrvalis_GameMode* MatchMode = GameModeOf<AOrvalis_GameMode>(Match.GetHost());
	ASSERT_NE(MatchMode, nullptr);
	// Both values are taken before the second host reads its file; the routes are a copy, so a
	// later change to the match's list would show.
	const int32 MatchPlanets = MatchMode->PlanetsToBeSpawned.Num();
	const TArray<FString> MatchRoutes = MatchMode->Hyperroutes;

	FGameTestSession Session;
	FMachine& Host = Session.StartHost("/Game/Maps/LevelMainMenu");
	// The test depends on the menu map running with some other game mode. With the game's own mode
	// the reader would have somewhere to store.
	ASSERT_EQ(GameModeOf<AOrvalis_GameMode>(Host), nullptr);
	const FString Path = FPaths::ProjectContentDir() + "JsonFiles/LevelReaderTest_NoGameMode.json";
	ASSERT_TRUE(FFileHelper::SaveStringToFile(
		R"({"Planets": [{"LocationX": 1, "Scale": 1}, {"Scale": 2}], "Hyperroutes": [{"PlanetOne": "1", "PlanetTwo": "2"}]})",
		*Path));
	Host.GetWorld()->SetMapName("LevelReaderTest_NoGameMode");
	const int32 ActorsBefore = Host.GetWorld()->GetActors().Num();
	EXPECT_NE(Host.GetWorld()->SpawnActor<AJsonParser>(), nullptr);
	// Pumping gives work the reader might have put off a chance to happen before the counts are
	// compared.
	Session.Pump(2);
	std::remove(*Path);

	// The reader itself is the only new actor, and the other machine's lists are as they were.
	EXPECT_EQ(Host.GetWorld()->GetActors().Num(), ActorsBefore + 1);
	EXPECT_EQ(MatchMode->PlanetsToBeSpawned.Num(), MatchPlanets);
	EXPECT_EQ(MatchMode->Hyperroutes, MatchRoutes);
}

// "3:7" -> {3, 7}; the shipped file spells every link so.
std::pair<int32, int32> ParseLink(const FString& Link)
{
	int32 One = 0;
	int32 Two = 0;
	char Rest = 0;
	// The trailing %c catches leftover text: "3:7" converts two values, but "3:7.5" converts three
	// and fails. A number that does not convert stays 0, which the caller's range check rejects
	// because planet numbers start at 1.
	EXPECT_EQ(std::sscanf(*Link, "%d:%d%c", &One, &Two, &Rest), 2) << *Link;
	return {One, Two};
}

TEST(ShippedLevel, LevelGenerationReadsItsOwnFileAndEveryPlanetIsReachable)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost("/Game/Maps/LevelGeneration");
	AOrvalis_GameMode* GameMode = GameModeOf<AOrvalis_GameMode>(Host);
	ASSERT_NE(GameMode, nullptr);
	ASSERT_NE(GameMode->JsonParser, nullptr);
	EXPECT_EQ(GameMode->JsonParser->GetLevelFilePath(), FPaths::ProjectContentDir() + "JsonFiles/LevelGeneration.json");

	const int32 NumPlanets = GameMode->PlanetsToBeSpawned.Num();
	EXPECT_GE(NumPlanets, 10);
	// Links count planets from 1, so the extra slot lets a planet number serve as the index: ten
	// planets need indices up to 10, and slot 0 stays empty.
	std::vector<std::set<int32>> Adjacent(static_cast<size_t>(NumPlanets) + 1);
	for (const FString& Link : GameMode->Hyperroutes)
	{
		const auto [One, Two] = ParseLink(Link);
		// This has to stop the test before the numbers are used as indices below. It also refuses
		// a link from a planet to itself.
		ASSERT_TRUE(One >= 1 && One <= NumPlanets && Two >= 1 && Two <= NumPlanets && One != Two) << *Link;
		// A link is entered at both ends because it can be travelled either way; with one
		// direction the search could miss planets.
		Adjacent[size_t(One)].insert(Two);
		Adjacent[size_t(Two)].insert(One);
	}
	// Searches outwards from planet 1. With links 1:2 and 2:3, Reached grows from {1} to {1, 2}
	// and then {1, 2, 3}.
	std::set<int32> Reached{1};
	std::vector<int32> Open{1};
	while (!Open.empty())
	{
		const int32 Next = Open.back();
		Open.pop_back();
		for (const int32 Neighbour : Adjacent[size_t(Next)])
		{
			// insert reports true only for a planet not seen before, so each one is opened once
			// and the search ends even when links form a ring.
			if (Reached.insert(Neighbour).second)
			{
				Open.push_back(Neighbour);
			}
		}
	}
	// The numbers were checked to lie between 1 and NumPlanets, so equal counts mean that no
	// planet was left out.
	EXPECT_EQ(static_cast<int32>(Reached.size()), NumPlanets);
	for (const auto& Pair : GameMode->PlanetsToBeSpawned)
	{
		// The reader turns absent members into zero or empty text, so these checks show that the
		// shipped file fills them in.
		EXPECT_GT(Pair.Value.Scale, 0.0f);
		EXPECT_FALSE(Pair.Value.PlanetType.IsEmpty());
		EXPECT_FALSE(Pair.Value.AtmosphereType.IsEmpty());
	}
}
}

TEST_F(LevelReader, EveryReportAboutABrokenLevelFileNamesTheFile)
{
	const std::vector<std::pair<const char*, std::optional<std::string>>> Cases = {
		{"Truncated", R"({"Planets": [{"Scale": 1})"}, {"NotJson", "Planets: 1"}, {"EmptyFile", ""},
		{"ArrayRoot", "[1]"}, {"WrongType", R"({"Planets": [{"Scale": "big"}]})"}, {"MissingFile", std::nullopt}};
	for (const auto& [Name, Text] : Cases)
	{
		SCOPED_TRACE(Name);
		const FString WorldName = FString("LevelReaderReport_") + Name;
		FEngineLog& Log = Session.GetHost().GetLog();
		// Lines from starting the session or from the previous case need not name this file, so
		// they are dropped first.
		Log.ClearHistory();
		{
			// The log context spans just the read; its block closes before the history is
			// examined.
			FScopedLogContext Scope(Log);
			ReadLevel(WorldName, Text);
		}
		// Without this, a reader that reported nothing would pass, since the loop below would have
		// no line to check.
		ASSERT_FALSE(Log.GetHistory().empty());
		for (const std::string& Line : Log.GetHistory())
		{
			EXPECT_NE(Line.find(std::string("JsonFiles/") + *WorldName + ".json"), std::string::npos) << Line;
		}
	}
}
