// The HUD's news of one frame: units coming into sight or destroyed, each once, in the order of their names; a unit
// that left sight and came back while still watched is no news.

#include "game/GameTestFixture.h"

#include "content/BP_MousePlayerController.h"
#include "content/BP_Units.h"
#include "content/HudNews.h"
#include "content/HudText.h"
#include "game/Orvalis_PlayerState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using ::testing::ElementsAreArray;

TEST(HudNews, EachUnitIsToldOfOnceAFrameInTheOrderOfTheNames)
{
	FGameTestSession Session;
	FMachine& Host = Session.StartHost("/Game/Maps/LevelGeneration");
	ABP_MousePlayerController* Player = nullptr;
	ASSERT_TRUE(Session.PumpUntil([&] {
		Player = FirstPlayerControllerOf<ABP_MousePlayerController>(Host);
		return Player && Player->MyPlayerState && Player->MyPlayerState->OwningUnits.Num() > 0;
	}));
	FHudNews News;
	EXPECT_TRUE(News.Update(*Player).empty());

	std::vector<AUnit*> Strangers;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		AUnit* Unit = Host.GetWorld()->SpawnActor<AUnit>(ABP_Hunter::StaticClass(), FVector(), FRotator());
		ASSERT_NE(Unit, nullptr);
		Unit->OwningPlayerID = Player->MyPlayerState->GetPlayerId() + 1;
		Strangers.push_back(Unit);
	}
	// Listed in the reverse of their spawn order, and in two lists each.
	std::vector<std::string> Expected;
	for (AUnit* Unit : std::vector<AUnit*>(Strangers.rbegin(), Strangers.rend()))
	{
		Player->MyPlayerState->DiscoveredUnits.Add(Unit);
		Player->MyPlayerState->VisibleUnits.Add(Unit);
		Expected.push_back("in sight: " + HudText::DescribeUnit(*Unit).ToStdString() + " at planet -1");
	}
	std::sort(Expected.begin(), Expected.end());

	std::vector<std::string> Told;
	for (const FString& Line : News.Update(*Player))
	{
		Told.push_back(Line.ToStdString());
	}
	EXPECT_THAT(Told, ElementsAreArray(Expected));
	EXPECT_TRUE(News.Update(*Player).empty());

	// One leaves sight and comes back while still watched: no news. Two are destroyed: one line each, in name order.
	AOrvalis_PlayerState& State = *Player->MyPlayerState;
	State.DiscoveredUnits.Remove(Strangers[5]);
	State.VisibleUnits.Remove(Strangers[5]);
	EXPECT_TRUE(News.Update(*Player).empty());
	State.VisibleUnits.Add(Strangers[5]);
	EXPECT_TRUE(News.Update(*Player).empty());
	const int32 Stranger = Strangers[0]->OwningPlayerID;
	std::vector<std::string> Destroyed;
	for (AUnit* Unit : {Strangers[11], Strangers[0]})
	{
		Destroyed.push_back(
			"destroyed: " + Unit->GetName().ToStdString() + " of player " + std::to_string(Stranger) + " at planet -1");
		Host.GetWorld()->DestroyActor(Unit);
	}
	std::sort(Destroyed.begin(), Destroyed.end());
	Told.clear();
	for (const FString& Line : News.Update(*Player))
	{
		Told.push_back(Line.ToStdString());
	}
	EXPECT_THAT(Told, ElementsAreArray(Destroyed));
}
