/*
 * Checks how link texts are read and how the game mode turns its planet table and link texts into
 * planets, neighbour lists and hyperroutes. The fixture's tests fill the game mode by hand, call
 * GenerateLevel and read the result from the game mode and the game state; both list the planets,
 * while the built routes are in the game state. Links count planets from 1 but ids start at 0, so
 * link \"1:2\" joins ids 0 and 1. The last test starts a host on a full map instead.
 */
#include "GameTestFixture.h"
#include "UnitTestContent.h"
#include "engine/framework/Machine.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"
#include "game/LevelGenerator.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"

#include <gtest/gtest.h>

namespace
{
class LevelGenerationTest : public ::testing::Test
{
protected:
	LevelGenerationTest() : Machine("host"), World(NewObject<UWorld>(Machine, nullptr))
	{
		GameMode = World->SpawnActor<AOrvalis_GameMode>();
		GameState = World->SpawnActor<AOrvalis_GameState>();
		// Set by hand because GenerateLevel builds nothing while it is null.
		GameMode->LocalGameState = GameState;
		GameMode->PlanetToSpawn = ARecordingPlanet::StaticClass();
		GameMode->HyperrouteToSpawn = ARecordingHyperroute::StaticClass();
	}

	// Planets at x = 1000 * id, scale 1.
	void AddPlanets(int32 Count)
	{
		for (int32 Id = 0; Id < Count; ++Id)
		{
			GameMode->PlanetsToBeSpawned.Add(Id, FPlanetToBeSpawned{FVector(1000.0f * Id, 0, 0), "Rock", "Thin", 1.0f});
		}
	}
	// Looks up by list position, which equals the id here because AddPlanets numbers from 0
	// without gaps.
	APlanet* Planet(int32 Position) const { return GameMode->Planets[Position]; }
	ARecordingHyperroute* Hyperroute(int32 Position) const
	{
		return Cast<ARecordingHyperroute>(GameState->Hyperroutes[Position]);
	}

	FMachine Machine;
	UWorld* World;
	AOrvalis_GameMode* GameMode = nullptr;
	AOrvalis_GameState* GameState = nullptr;
};
}

TEST(HyperrouteLinkText, ReadsEachSideAsTheCRuntimeWould)
{
	struct FCase
	{
		const char* Text;
		int32 PlanetOne;
		int32 PlanetTwo;
	};
	// Each side is read up to the first character that cannot belong to a whole number, so 2.9
	// gives 2, and a side without digits gives 0. A text without a colon gives 0 for both sides,
	// even if it is a number, and a value too large for 32 bits stops at 2147483647.
	const FCase Cases[] = {
		{"1:2", 1, 2},
		{"  3:\t1", 3, 1},
		{"2:3:4", 2, 3},
		{"2.9:1.5", 2, 1},
		{"+2:-1", 2, -1},
		{"12", 0, 0},
		{"", 0, 0},
		{"x:y", 0, 0},
		{":5", 0, 5},
		{" :5", 0, 5},
		{"-:7", 0, 7},
		{"1 :2", 1, 2},
		{"99999999999:2", 2147483647, 2},
	};
	for (const FCase& Case : Cases)
	{
		const FHyperrouteLink Link = FHyperrouteLink::Parse(Case.Text);
		EXPECT_EQ(Link.PlanetOne, Case.PlanetOne) << Case.Text;
		EXPECT_EQ(Link.PlanetTwo, Case.PlanetTwo) << Case.Text;
	}
}

TEST_F(LevelGenerationTest, ThreePlanetsInAChain)
{
	AddPlanets(3);
	GameMode->Hyperroutes = {"1:2", "2:3"};
	GameMode->GenerateLevel();

	ASSERT_EQ(GameMode->Planets.Num(), 3);
	EXPECT_EQ(GameState->Planets, GameMode->Planets);
	for (int32 Id = 0; Id < 3; ++Id)
	{
		EXPECT_EQ(Planet(Id)->ID, Id);
		EXPECT_EQ(Planet(Id)->K2_GetActorLocation(), FVector(1000.0f * Id, 0, 0));
		EXPECT_EQ(Planet(Id)->PlanetType, "Rock");
		EXPECT_EQ(Cast<ARecordingPlanet>(Planet(Id))->Events, std::vector<std::string>{"SetPlanetMaterial(Rock,Thin)"});
	}
	// A link makes neighbours in both directions. The middle planet gets its two in link order,
	// the first from \"1:2\" and the second from \"2:3\".
	EXPECT_EQ(Planet(0)->AdjacentPlanets, (TArray<APlanet*>{Planet(1)}));
	EXPECT_EQ(Planet(1)->AdjacentPlanets, (TArray<APlanet*>{Planet(0), Planet(2)}));
	EXPECT_EQ(Planet(2)->AdjacentPlanets, (TArray<APlanet*>{Planet(1)}));

	// Each hyperroute stands at the link's second planet and reaches to its first.
	ASSERT_EQ(GameState->Hyperroutes.Num(), 2);
	// Rows hold PlanetOneID and PlanetTwoID. Link \"1:2\" gives {1, 0}: its second planet has id 1
	// and is where the route stands, its first has id 0.
	const int32 Expected[2][2] = {{1, 0}, {2, 1}};
	for (int32 Index = 0; Index < 2; ++Index)
	{
		ARecordingHyperroute* Route = Hyperroute(Index);
		EXPECT_EQ(Route->K2_GetActorLocation(), Planet(Expected[Index][0])->K2_GetActorLocation());
		EXPECT_EQ(Route->PlanetOneID, Expected[Index][0]);
		EXPECT_EQ(Route->PlanetTwoID, Expected[Index][1]);
	}
}

TEST_F(LevelGenerationTest, SetupDimensionsIsRaisedWithTheEndPlanetBeforeTheIdsAreSet)
{
	AddPlanets(3);
	GameMode->Hyperroutes = {"3:1"};
	GameMode->GenerateLevel();

	ARecordingHyperroute* Route = Hyperroute(0);
	ASSERT_EQ(Route->SetupCalls.size(), 1u);
	// The route stands at id 0 and is given id 2 as its end. PlanetOneID is 0 before and after, so
	// it is PlanetTwoID, 0 during the call and 2 at the end, that proves the order.
	EXPECT_EQ(Route->SetupCalls[0].EndPlanet, Planet(2));
	EXPECT_EQ(Route->SetupCalls[0].PlanetOneID, 0);
	EXPECT_EQ(Route->SetupCalls[0].PlanetTwoID, 0);
	EXPECT_EQ(Route->PlanetOneID, 0);
	EXPECT_EQ(Route->PlanetTwoID, 2);
	EXPECT_EQ(Route->K2_GetActorLocation(), Planet(0)->K2_GetActorLocation());
	EXPECT_EQ(Route->OtherEvents, 0);
}

TEST_F(LevelGenerationTest, RepeatedLinksAddAHyperrouteEachButNeverANeighbourTwice)
{
	struct FCase
	{
		const char* Name;
		TArray<FString> Links;
		int32 Hyperroutes;
		TArray<int32> AdjacentToFirst;
	};
	// The route count follows the number of links, while the neighbour list holds each planet
	// once. A self-link makes the planet its own neighbour. The texts of the last case all read as
	// 1 and 2.
	const FCase Cases[] = {
		{"self-link", {"1:1"}, 1, {0}},
		{"a link twice", {"1:2", "1:2"}, 2, {1}},
		{"a link and its reverse", {"1:2", "2:1"}, 2, {1}},
		{"white space, a further colon, a fraction", {" 1:2", "1:2:3", "1.7:2.2"}, 3, {1}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The fixture is shared by all cases, so the lists are emptied to make Planet(0) and the
		// route count refer to this case's level alone.
		GameMode->Planets.Empty();
		GameState->Planets.Empty();
		GameState->Hyperroutes.Empty();
		GameMode->PlanetsToBeSpawned.Empty();
		AddPlanets(2);
		GameMode->Hyperroutes = Case.Links;
		GameMode->GenerateLevel();

		EXPECT_EQ(GameState->Hyperroutes.Num(), Case.Hyperroutes);
		TArray<APlanet*> Expected;
		for (int32 Id : Case.AdjacentToFirst)
		{
			Expected.Add(Planet(Id));
		}
		EXPECT_EQ(Planet(0)->AdjacentPlanets, Expected);
	}
}

TEST_F(LevelGenerationTest, ScaleZeroIsKeptOnAllAxes)
{
	// Zero is a scale like any other here and must not be replaced by a default of 1.
	GameMode->PlanetsToBeSpawned.Add(0, FPlanetToBeSpawned{FVector(5, 6, 7), "Gas", "None", 0.0f});
	GameMode->GenerateLevel();
	ASSERT_EQ(GameMode->Planets.Num(), 1);
	EXPECT_EQ(Planet(0)->GetActorScale3D(), FVector(0, 0, 0));
	EXPECT_EQ(Planet(0)->K2_GetActorLocation(), FVector(5, 6, 7));
}

TEST_F(LevelGenerationTest, NothingToSpawnChangesNothing)
{
	// Counting the world's actors also catches one that was spawned without being entered in a
	// list.
	const int32 ActorsBefore = World->GetActors().Num();
	GameMode->GenerateLevel();
	EXPECT_EQ(World->GetActors().Num(), ActorsBefore);
	EXPECT_EQ(GameMode->Planets.Num(), 0);
	EXPECT_EQ(GameState->Hyperroutes.Num(), 0);
}

TEST_F(LevelGenerationTest, LinksThatNameNoSpawnedPlanetAreSkipped)
{
	AddPlanets(2);
	// With two planets the valid numbers are 1 and 2. \"0:1\" falls below them, \"1:3\" above, and
	// \"12\" and \"x:y\" read as 0 and 0. The two extremes test the step from number to id at the
	// ends of the 32-bit range. The valid link comes last to show that skipped ones do not end the
	// pass.
	GameMode->Hyperroutes = {"0:1", "1:3", "12", "x:y", "-2147483648:1", "2147483647:1", "2:1"};
	GameMode->GenerateLevel();
	ASSERT_EQ(GameState->Hyperroutes.Num(), 1);
	EXPECT_EQ(Hyperroute(0)->PlanetOneID, 0);
	EXPECT_EQ(Planet(0)->AdjacentPlanets, (TArray<APlanet*>{Planet(1)}));
}

TEST_F(LevelGenerationTest, WithoutAPlanetClassOrAHyperrouteClassNothingOfThatKindIsBuilt)
{
	AddPlanets(2);
	GameMode->Hyperroutes = {"1:2"};
	// A class that is no hyperroute counts as none. The neighbour list stays empty too, so planets
	// become neighbours only along with a route.
	GameMode->HyperrouteToSpawn = APlanet::StaticClass();
	GameMode->GenerateLevel();
	EXPECT_EQ(GameMode->Planets.Num(), 2);
	EXPECT_EQ(GameState->Hyperroutes.Num(), 0);
	EXPECT_TRUE(Planet(0)->AdjacentPlanets.IsEmpty());

	GameMode->PlanetToSpawn = nullptr;
	// PlanetsToBeSpawned still holds two entries, so a count of 0 after this shows that the
	// missing class alone prevents the spawning.
	GameMode->Planets.Empty();
	GameMode->GenerateLevel();
	EXPECT_EQ(GameMode->Planets.Num(), 0);
}

TEST_F(LevelGenerationTest, WithoutAGameStateTheWholeCallIsSkipped)
{
	GameMode->LocalGameState = nullptr;
	AddPlanets(2);
	GameMode->GenerateLevel();
	EXPECT_EQ(GameMode->Planets.Num(), 0);
}

TEST(LevelGenerationMap, TheHostBuildsTheShippedLevelOnceWhenTheLevelBegins)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost("/Game/Maps/LevelGeneration");
	auto* GameMode = GameModeOf<AOrvalis_GameMode>(Host);
	auto* GameState = GameStateOf<AOrvalis_GameState>(Host);
	ASSERT_NE(GameMode, nullptr);
	ASSERT_NE(GameState, nullptr);
	// Equal counts show that the level was built exactly once; a second run would add the planets
	// again.
	ASSERT_EQ(GameMode->Planets.Num(), GameMode->PlanetsToBeSpawned.Num());
	EXPECT_GT(GameMode->Planets.Num(), 1);
	EXPECT_EQ(GameState->Planets, GameMode->Planets);
	// No link of the map is skipped, so each of them names two planets that exist.
	EXPECT_EQ(GameState->Hyperroutes.Num(), GameMode->Hyperroutes.Num());
	for (int32 Id = 0; Id < GameMode->Planets.Num(); ++Id)
	{
		APlanet* Planet = GameMode->Planets[Id];
		EXPECT_EQ(Planet->ID, Id);
		EXPECT_TRUE(Planet->IsA(ABP_Planet::StaticClass()));
		// FindRef by Id relies on the map's table using the keys 0 to count - 1, the same
		// numbering as the ids.
		EXPECT_EQ(Planet->GetActorScale3D().X, GameMode->PlanetsToBeSpawned.FindRef(Id).Scale);
		EXPECT_FALSE(Planet->AdjacentPlanets.IsEmpty());
	}
}
