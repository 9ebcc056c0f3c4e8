// Latency of one small reliable request and its answer over ENet on loopback
// (client -> server -> client), with both machines polled from this thread without sleeping.

#include "engine/net/transport/ENetTransport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
const std::string Loopback = "127.0.0.1";
constexpr auto MaxWait = std::chrono::seconds(5);

struct FLoopbackPair
{
	FENetTransport Server;
	FENetTransport Client;
	FConnectionId ClientToServer = 0;
	FConnectionId ServerToClient = 0;
	std::vector<FTransportEvent> ServerEvents;
	std::vector<FTransportEvent> ClientEvents;

	// The server needs its settings while it is being constructed, so a static function builds
	// them; the client keeps the default ones.
	FLoopbackPair() : Server(MakeServerSettings()) {}

	static FENetTransportSettings MakeServerSettings()
	{
		FENetTransportSettings Settings;
		Settings.BindAddress = Loopback;
		return Settings;
	}

	// Succeeds once each machine has reported its own Connected event, since RoundTrip needs both
	// ids: ClientToServer comes from the call itself, ServerToClient only from the server's event.
	// An id of 0 counts as failure.
	bool Connect()
	{
		if (!Server.Listen(0))
		{
			return false;
		}
		ClientToServer = Client.Connect(Loopback, Server.GetListenPort());
		bool bServerSide = false;
		bool bClientSide = false;
		const bool bDone = PumpUntil([&] {
			// Each flag latches, because TakeConnected empties the list when it succeeds and a
			// second look would find nothing.
			bServerSide = bServerSide || TakeConnected(ServerEvents, ServerToClient);
			FConnectionId Ignored = 0;
			bClientSide = bClientSide || TakeConnected(ClientEvents, Ignored);
			return bServerSide && bClientSide;
		});
		return ClientToServer != 0 && bDone;
	}

	// Sends Request to the server, which answers with the same bytes.
	bool RoundTrip(const std::vector<uint8>& Request)
	{
		if (!Client.Send(ClientToServer, ENetChannel::Reliable, Request))
		{
			return false;
		}
		const bool bServerGot = PumpUntil([&] { return !ServerEvents.empty(); });
		// The answer reads the request's bytes out of ServerEvents, so the list may be cleared
		// only after this send.
		if (!bServerGot || !Server.Send(ServerToClient, ENetChannel::Reliable, ServerEvents.front().Data))
		{
			return false;
		}
		// An event left here would end the next round trip's wait before its request had arrived.
		ServerEvents.clear();
		const bool bClientGot = PumpUntil([&] { return !ClientEvents.empty(); });
		ClientEvents.clear();
		return bClientGot;
	}

	// Polls both machines on each pass, whichever one is awaited, as no other thread drives them.
	// Done is asked only after a poll, and the wait gives up after MaxWait.
	template <typename FDone>
	bool PumpUntil(FDone&& Done)
	{
		const auto Deadline = std::chrono::steady_clock::now() + MaxWait;
		while (std::chrono::steady_clock::now() < Deadline)
		{
			Server.Poll(ServerEvents);
			Client.Poll(ClientEvents);
			if (Done())
			{
				return true;
			}
		}
		return false;
	}

	static bool TakeConnected(std::vector<FTransportEvent>& Events, FConnectionId& Out)
	{
		for (const FTransportEvent& Event : Events)
		{
			if (Event.Type == FTransportEvent::EType::Connected)
			{
				// Event refers into the list, so the id is copied out before the clear, which also
				// drops the other events.
				Out = Event.Connection;
				Events.clear();
				return true;
			}
		}
		return false;
	}
};

void BM_ENetReliableRoundTrip(benchmark::State& State)
{
	FLoopbackPair Pair;
	if (!Pair.Connect())
	{
		State.SkipWithError("could not connect over loopback");
		return;
	}
	const std::vector<uint8> Request(static_cast<size_t>(State.range(0)), 0x5A);
	for (auto _ : State)
	{
		if (!Pair.RoundTrip(Request))
		{
			State.SkipWithError("round trip timed out");
			return;
		}
	}
	State.SetItemsProcessed(State.iterations());
	State.SetLabel("one iteration = one round trip");
}
BENCHMARK(BM_ENetReliableRoundTrip)->Arg(16)->Arg(1024)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
