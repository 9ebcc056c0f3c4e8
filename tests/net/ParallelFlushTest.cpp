#include "NetTestFixture.h"

#include <algorithm>

namespace
{
struct FSentDatagram
{
	FConnectionId To = 0;
	ENetChannel Channel = ENetChannel::Reliable;
	std::vector<uint8> Bytes;
	bool bAccepted = false;

	friend bool operator==(const FSentDatagram&, const FSentDatagram&) = default;
};

// Notes every message the host hands its transport. Unreliable messages above a size are refused on the links of
// odd ids, as a link with small datagrams refuses them: the replicator then sends them reliably.
class FRecordingTransport final : public INetTransport
{
public:
	static constexpr size_t SmallLinkDatagram = 300;

	FRecordingTransport(std::unique_ptr<INetTransport> InInner, std::vector<FSentDatagram>& InSent)
		: Inner(std::move(InInner))
		, Sent(InSent)
	{
		Inner->OnLog = [this](const std::string& Line) { Log(Line); };
	}

	bool Listen(uint16 Port) override { return Inner->Listen(Port); }
	FConnectionId Connect(const std::string& Host, uint16 Port) override { return Inner->Connect(Host, Port); }
	bool Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Data) override
	{
		const bool bSmallLink = To % 2 == 1 && Channel == ENetChannel::Unreliable && Data.size() > SmallLinkDatagram;
		const bool bAccepted = !bSmallLink && Inner->Send(To, Channel, Data);
		Sent.push_back(FSentDatagram{To, Channel, {Data.begin(), Data.end()}, bAccepted});
		return bAccepted;
	}
	void Disconnect(FConnectionId Connection) override { Inner->Disconnect(Connection); }
	void Poll(std::vector<FTransportEvent>& Out) override { Inner->Poll(Out); }
	void Flush() override { Inner->Flush(); }
	size_t GetMaxUnreliableSize() const override { return Inner->GetMaxUnreliableSize(); }
	size_t GetMaxMessageSize() const override { return Inner->GetMaxMessageSize(); }
	FTransportStats GetStats(FConnectionId Connection) const override { return Inner->GetStats(Connection); }

private:
	std::unique_ptr<INetTransport> Inner;
	std::vector<FSentDatagram>& Sent;
};
}

// A large flush is checked and composed on several threads: what the host sends must not depend on how many.
class FParallelFlush : public FNetFixture
{
protected:
	// A lossy session of three clients with actors that change, come and go and point at each other; every
	// flush, however small, is spread over Workers threads.
	std::vector<FSentDatagram> RunSession(int32 Workers)
	{
		Clients.clear();
		Host.reset();
		FInProcessNetworkSettings Settings;
		Settings.Seed = 5;
		Settings.LossPercent = 15;
		Settings.DuplicatePercent = 10;
		Settings.ReorderPercent = 10;
		Settings.JitterPolls = 2;
		UseNetwork(Settings);
		std::vector<FSentDatagram> Sent;
		WrapHostTransport = [&Sent](std::unique_ptr<INetTransport> Inner) -> std::unique_ptr<INetTransport> {
			return std::make_unique<FRecordingTransport>(std::move(Inner), Sent);
		};
		HostFlushWorkers = Workers;
		HostBytesPerSecondPerClient = 30000;
		StartHost();
		DriverOf(*Host)->GetServerReplicator()->SetParallelSteps(1);
		for (int32 I = 0; I < 3; ++I)
		{
			AddClient();
		}
		Pump(60);
		EXPECT_EQ(DriverOf(*Host)->GetLoggedInConnections().size(), 3u);
		PlayActors();
		EXPECT_EQ(DriverOf(*Host)->GetServerReplicator()->GetFlushThreads(), std::max(Workers, 0) + 1);
		Clients.clear();
		Host.reset();
		return Sent;
	}

	void PlayActors()
	{
		std::vector<ANetTestActor*> Actors;
		for (int32 I = 0; I < 150; ++I)
		{
			Actors.push_back(SpawnOnHost());
			Actors.back()->Other = Actors.front();
		}
		Pump(20);
		for (int32 Frame = 0; Frame < 120; ++Frame)
		{
			for (size_t I = static_cast<size_t>(Frame % 2); I < Actors.size(); I += 2)
			{
				Actors[I]->Value = static_cast<float>(Frame) + 0.5f * static_cast<float>(I);
			}
			Actors[static_cast<size_t>(Frame) % Actors.size()]->Label = "frame " + std::to_string(Frame);
			if (Frame % 15 == 0)
			{
				// A new actor named by an older one before its own turn, and a destroyed one still named by another.
				Actors[3]->Destroy();
				Actors.erase(Actors.begin() + 3);
				Actors.push_back(SpawnOnHost());
				Actors.back()->Numbers = {Frame, Frame + 1};
				Actors.front()->Other = Actors.back();
			}
			Pump(1);
		}
		Pump(30);
	}
};

TEST_F(FParallelFlush, EveryDatagramIsTheSameWhateverTheNumberOfThreads)
{
	const std::vector<FSentDatagram> Alone = RunSession(0);
	const auto Refused =
		std::count_if(Alone.begin(), Alone.end(), [](const FSentDatagram& Datagram) { return !Datagram.bAccepted; });
	ASSERT_GT(Refused, 0) << "no unreliable message went the reliable way";
	for (const int32 Workers : {1, 3, 7})
	{
		const std::vector<FSentDatagram> Spread = RunSession(Workers);
		ASSERT_EQ(Spread.size(), Alone.size()) << Workers << " workers";
		const auto Differs = std::mismatch(Alone.begin(), Alone.end(), Spread.begin());
		EXPECT_TRUE(Differs.first == Alone.end())
			<< Workers << " workers: datagram " << (Differs.first - Alone.begin()) << " differs";
	}
}
