#include "NetTestFixture.h"

// A client whose budget is smaller than the traffic falls behind on values only: spawns, destroys and reliable
// calls reach it at once and in order, and once the changes stop it ends with the server's values.
class FBandwidthBudget : public FNetFixture
{
protected:
	static constexpr int32 Budget = 3000;

	void SetUp() override
	{
		HostBytesPerSecondPerClient = Budget;
		StartHost();
		AddClient();
		Pump(30);
		for (int32 I = 0; I < 150; ++I)
		{
			Drifting.push_back(SpawnOnHost());
		}
		Pump(60);
		ASSERT_EQ(ActorsOf<ANetTestActor>(*Clients[0]).size(), Drifting.size());
	}

	uint64 BytesToClient() const
	{
		FNetDriver* HostNet = DriverOf(*Host);
		return HostNet->GetTransport().GetStats(HostNet->GetLoggedInConnections()[0]->GetTransportId()).BytesSent;
	}

	void Drift(int32 Frame)
	{
		for (ANetTestActor* Actor : Drifting)
		{
			Actor->Value = static_cast<float>(Frame);
			Actor->Label = "a value that changes every frame: " + std::to_string(Frame);
		}
	}

	std::vector<ANetTestActor*> Drifting;
};

TEST_F(FBandwidthBudget, OrdersGoAtOnceWhileDriftWaitsAndConvergesOnceItStops)
{
	ANetTestActor* Caller = Drifting.front();
	ANetTestActor* Copy = CopyOf<ANetTestActor>(*Clients[0], *Host, Caller);
	ASSERT_NE(Copy, nullptr);
	const uint64 BytesBefore = BytesToClient();
	std::vector<int32> Expected;
	for (int32 Frame = 1; Frame <= 120; ++Frame)
	{
		Drift(Frame);
		if (Frame % 15 == 0)
		{
			ANetTestActor* Born = SpawnOnHost();
			Born->Value = -1.0f;
			Drifting.back()->Destroy();
			Drifting.pop_back();
			Drifting.push_back(Born);
			Caller->Net_PingReliable(Frame);
			Expected.push_back(Frame);
			// The next frame's flush carries them, whatever the drift took.
			Pump(1);
			ASSERT_NE(CopyOf<ANetTestActor>(*Clients[0], *Host, Born), nullptr) << Frame;
			EXPECT_EQ(CopyOf<ANetTestActor>(*Clients[0], *Host, Born)->Value, -1.0f) << Frame;
			EXPECT_EQ(ActorsOf<ANetTestActor>(*Clients[0]).size(), Drifting.size()) << Frame;
			EXPECT_EQ(Copy->Pings, Expected) << Frame;
			continue;
		}
		Pump(1);
	}
	// Two seconds of drift at 60 frames a second: what left stayed near the budget, not the traffic's tens of
	// kilobytes a second (spawns with their values come on top).
	EXPECT_LT(BytesToClient() - BytesBefore, static_cast<uint64>(Budget * 2 + 8 * 1400));
	EXPECT_NE(Copy->Value, 120.0f);

	Pump(600);
	for (const ANetTestActor* Actor : Drifting)
	{
		const ANetTestActor* Each = CopyOf<ANetTestActor>(*Clients[0], *Host, Actor);
		ASSERT_NE(Each, nullptr);
		EXPECT_EQ(Each->Value, Actor->Value);
		EXPECT_EQ(Each->Label, Actor->Label);
	}
}

// Frames at 60 a second, flushes at 30: each flush spends the budget of the two frames since the last one.
class FBandwidthBudgetAtHalfTheFrameRate : public FBandwidthBudget
{
protected:
	void SetUp() override
	{
		HostNetUpdateRate = 30.0f;
		FBandwidthBudget::SetUp();
	}
};

TEST_F(FBandwidthBudgetAtHalfTheFrameRate, DriftUsesTheWholeBudget)
{
	const uint64 BytesBefore = BytesToClient();
	for (int32 Frame = 1; Frame <= 240; ++Frame)
	{
		Drift(Frame);
		Pump(1);
	}
	const double PerSecond = static_cast<double>(BytesToClient() - BytesBefore) / 4.0;
	EXPECT_GT(PerSecond, Budget * 0.9);
	EXPECT_LT(PerSecond, Budget * 1.1);
}
