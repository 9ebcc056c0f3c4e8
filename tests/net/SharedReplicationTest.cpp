// Connections share the server's record of what it last sent; each must still get exactly what it lacks: a late
// joiner everything, a connection opened early for a call what changed since that call, and nobody anything twice.
#include "NetTestFixture.h"

namespace
{
class FSharedReplication : public FNetFixture
{
protected:
	void SetUp() override
	{
		StartHost();
		AddClient();
		AddClient();
		Pump();
	}

	void ExpectEveryClientHolds(const ANetTestActor& Original, const char* Step)
	{
		for (const auto& Client : Clients)
		{
			const ANetTestActor* Copy = CopyOf<ANetTestActor>(*Client, *Host, &Original);
			ASSERT_NE(Copy, nullptr) << Step << " on " << Client->GetName();
			EXPECT_EQ(Copy->Value, Original.Value) << Step << " on " << Client->GetName();
			EXPECT_EQ(Copy->Label, Original.Label) << Step << " on " << Client->GetName();
			EXPECT_EQ(Copy->Numbers, Original.Numbers) << Step << " on " << Client->GetName();
		}
	}

	std::vector<uint64> BytesSentToEachClient()
	{
		std::vector<uint64> Out;
		for (UNetConnection* Connection : DriverOf(*Host)->GetLoggedInConnections())
		{
			Out.push_back(DriverOf(*Host)->GetTransport().GetStats(Connection->GetTransportId()).BytesSent);
		}
		return Out;
	}
};

TEST_F(FSharedReplication, EarlyOpenedLateJoinedAndSteadyConnectionsAllConverge)
{
	ANetTestActor* Actor = SpawnOnHost();
	Actor->Value = 1.0f;
	// The call opens the actor on both connections at once, with these values; what changes before the flush
	// has to follow.
	Actor->Net_Ping(7);
	Actor->Value = 2.0f;
	Actor->Label = "after the call";
	Pump(2);
	ExpectEveryClientHolds(*Actor, "opened for a call");

	AddClient();
	Actor->Numbers = {4, 5};
	Pump();
	ExpectEveryClientHolds(*Actor, "a late joiner");

	for (const float Value : {3.0f, 3.0f, 4.0f})
	{
		Actor->Value = Value;
		Actor->Label = Actor->Label + "+";
		Pump(2);
		ExpectEveryClientHolds(*Actor, "steady changes");
	}
}

TEST_F(FSharedReplication, EveryConnectionIsSentTheSameUpdateOnceAndNothingWhenNothingChanged)
{
	ANetTestActor* Actor = SpawnOnHost();
	Pump(2);
	AddClient();
	Pump();
	ExpectEveryClientHolds(*Actor, "joined");

	const std::vector<uint64> Before = BytesSentToEachClient();
	Actor->Value = 9.0f;
	Host->Tick(Frame);
	const std::vector<uint64> AfterChange = BytesSentToEachClient();
	Host->Tick(Frame);
	const std::vector<uint64> AfterQuiet = BytesSentToEachClient();
	ASSERT_EQ(Before.size(), 3u);
	for (size_t Index = 0; Index < Before.size(); ++Index)
	{
		EXPECT_GT(AfterChange[Index], Before[Index]) << "connection " << Index;
		EXPECT_EQ(AfterChange[Index] - Before[Index], AfterChange[0] - Before[0]) << "connection " << Index;
		EXPECT_EQ(AfterQuiet[Index], AfterChange[Index]) << "connection " << Index;
	}
	Pump(2);
	ExpectEveryClientHolds(*Actor, "updated");
}
}
