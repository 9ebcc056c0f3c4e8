#include "NetTestFixture.h"

#include <algorithm>

// Properties travel unreliably: whatever a lossy network drops, every client ends with the server's values, and
// spawns and destroys always arrive.
class FLossyReplication : public FNetFixture
{
protected:
	void SetUp() override
	{
		FInProcessNetworkSettings Settings;
		Settings.Seed = 11;
		Settings.LossPercent = 20;
		Settings.DuplicatePercent = 10;
		Settings.ReorderPercent = 20;
		Settings.JitterPolls = 3;
		UseNetwork(Settings);
		StartHost();
		AddClient();
		AddClient();
		Pump(60);
		ASSERT_EQ(DriverOf(*Host)->GetLoggedInConnections().size(), 2u);
	}

	void ExpectEveryClientHasTheServersValues(const std::vector<ANetTestActor*>& Actors)
	{
		for (const auto& Client : Clients)
		{
			EXPECT_EQ(ActorsOf<ANetTestActor>(*Client).size(), Actors.size()) << Client->GetName();
			for (const ANetTestActor* Actor : Actors)
			{
				const ANetTestActor* Copy = CopyOf<ANetTestActor>(*Client, *Host, Actor);
				ASSERT_NE(Copy, nullptr) << Client->GetName();
				EXPECT_EQ(Copy->Value, Actor->Value) << Client->GetName();
				EXPECT_EQ(Copy->Label, Actor->Label) << Client->GetName();
				EXPECT_EQ(Copy->Numbers, Actor->Numbers) << Client->GetName();
				EXPECT_EQ(Copy->Other, CopyOf<ANetTestActor>(*Client, *Host, Actor->Other)) << Client->GetName();
			}
		}
	}
};

TEST_F(FLossyReplication, ValuesChangedOnceOrEveryFrameConvergeOnEveryClient)
{
	std::vector<ANetTestActor*> Actors;
	// Enough that one flush's updates take several datagrams.
	for (int32 I = 0; I < 240; ++I)
	{
		Actors.push_back(SpawnOnHost());
	}
	Pump(30);
	// One change each, at one moment: a lost update is made good only by sending it again.
	for (ANetTestActor* Actor : Actors)
	{
		Actor->Value = 1.0f;
	}
	// Then some churn: values every frame, actors coming and going, references between them.
	for (int32 Frame = 0; Frame < 90; ++Frame)
	{
		for (size_t I = 0; I < Actors.size(); I += 3)
		{
			Actors[I]->Value = static_cast<float>(Frame);
			Actors[I]->Label = "frame " + std::to_string(Frame);
		}
		if (Frame % 10 == 0)
		{
			Actors.back()->Destroy();
			Actors.pop_back();
			Actors.push_back(SpawnOnHost());
			Actors.back()->Numbers = {Frame, Frame + 1};
			Actors.front()->Other = Actors.back();
		}
		Pump(1);
	}
	Pump(120);
	ExpectEveryClientHasTheServersValues(Actors);
}

TEST_F(FLossyReplication, AnOlderUpdateArrivingLateDoesNotUndoANewerOne)
{
	ANetTestActor* Actor = SpawnOnHost();
	Pump(30);
	for (int32 Frame = 1; Frame <= 200; ++Frame)
	{
		Actor->Value = static_cast<float>(Frame);
		Pump(1);
	}
	Pump(120);
	ExpectEveryClientHasTheServersValues({Actor});
}
