// Bytes on the wire, over the in-process transport.
//   BM_BytesPerChangedFloat: 1,000 replicated actors, one float each changed, one flush to one client, with a
//   budget that lets them all go; the payload, and with what ENet adds per message (an unreliable send command of
//   8 bytes and a protocol header of 4 per datagram, one message per datagram).
//   BM_RemoteCallSize: one client's Server_NextPhase(int32, bool) on its own controller.
//   BM_IdleClientUpstream: what a client that does nothing sends per second.
#include "BenchSession.h"

#include "engine/framework/GameModeBase.h"
#include "engine/object/ClassBuilder.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_PlayerState.h"

#include <benchmark/benchmark.h>

using namespace BenchSession;

namespace
{
class ABenchFloatActor : public AActor
{
	DECLARE_CLASS(ABenchFloatActor, AActor)
public:
	ABenchFloatActor() { SetReplicates(true); }
	// The value is named twice for replication: here for its lifetime, and in DescribeClass as a
	// property flagged CPF_Net.
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override
	{
		Super::GetLifetimeReplicatedProps(OutLifetimeProps);
		DOREPLIFETIME(ABenchFloatActor, Value);
	}
	float Value = 0.0f;
};
}

IMPLEMENT_CLASS(ABenchFloatActor, "/Game/Bench")

void ABenchFloatActor::DescribeClass(TClassBuilder<ABenchFloatActor>& Class)
{
	Class.Property("Value", &ABenchFloatActor::Value, CPF_Net);
}

namespace
{
// The map has no setup function, so no generated level adds its own traffic to the float
// measurement.
const char* const EmptyMap = "/Game/Maps/BenchWireEmpty";
const bool bMapRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{EmptyMap, AGameModeBase::StaticClass(), nullptr});
	return true;
}();

// Changes every float, runs a single flush and takes the difference of the transport's running
// totals around it. The counters are overwritten on each pass, so they report the last iteration.
void BM_BytesPerChangedFloat(benchmark::State& State)
{
	constexpr int32 Actors = 1000;
	constexpr double ENetBytesPerMessage = 8 + 4;
	FListenSession Session(EmptyMap, 100 * 1000 * 1000);
	if (!Session.HostDriver())
	{
		State.SkipWithError("this build has no network driver");
		return;
	}
	Session.AddClient();
	std::vector<ABenchFloatActor*> Spawned;
	for (int32 Index = 0; Index < Actors; ++Index)
	{
		Spawned.push_back(Session.Host->GetWorld()->SpawnActor<ABenchFloatActor>());
	}
	// The client must hold all the actors before the loop starts; otherwise the bytes of their
	// first appearance would be counted as changed floats.
	Session.TickUntil([&] { return CountActors<ABenchFloatActor>(*Session.Clients[0]) == Actors; }, 600);
	double BytesPerProperty = 0.0;
	double WithOverhead = 0.0;
	for (auto _ : State)
	{
		for (ABenchFloatActor* Actor : Spawned)
		{
			// Each pass needs a new value, because an unchanged float would give the flush nothing
			// to send.
			Actor->Value += 1.0f;
		}
		const uint64 Before = Session.BytesSentToFirstClient();
		const uint64 MessagesBefore = Session.MessagesSentToFirstClient();
		Session.HostDriver()->TickFlush(FrameSeconds);
		const double Payload = static_cast<double>(Session.BytesSentToFirstClient() - Before);
		const double Messages = static_cast<double>(Session.MessagesSentToFirstClient() - MessagesBefore);
		BytesPerProperty = Payload / Actors;
		// For example, 8,000 payload bytes in 10 messages give (8,000 + 10 * 12) / 1,000 = 8.12
		// bytes per property.
		WithOverhead = (Payload + Messages * ENetBytesPerMessage) / Actors;
		// The clients take in the update only after both totals have been read, so their tick has
		// no part in this pass's figures.
		Session.TickClients();
	}
	State.counters["payload_B_per_property"] = BytesPerProperty;
	State.counters["with_ENet_B_per_property"] = WithOverhead;
	State.SetLabel("goal: <= 10 B with the per-message overhead, amortised");
}
BENCHMARK(BM_BytesPerChangedFloat)->Iterations(20)->Unit(benchmark::kMicrosecond);

// The client's own controller once it knows its player state.
AMousePlayerController* OwnController(FMachine& Client)
{
	// A client without a world yet gives an empty list, and so a null result.
	for (AActor* Actor : Client.GetWorld() ? Client.GetWorld()->GetActors() : TArray<AActor*>())
	{
		auto* Controller = Cast<AMousePlayerController>(Actor);
		// The player state is part of the condition because BM_RemoteCallSize reads the player id
		// through it without a further check.
		if (Controller && Controller->IsLocalController() && Controller->MyPlayerState)
		{
			return Controller;
		}
	}
	return nullptr;
}

// A running total, of use only as a difference between two readings. It is 0 while the client has
// no driver or no connection to the server.
uint64 BytesSentByClient(FMachine& Client)
{
	auto* Driver = static_cast<FNetDriver*>(Client.GetNetDriver());
	UNetConnection* ToServer = Driver ? Driver->GetServerConnection() : nullptr;
	return ToServer ? Driver->GetTransport().GetStats(ToServer->GetTransportId()).BytesSent : 0;
}

// Measures the call by reading the client's total right before and right after it, with no tick in
// between, so that camera calls and other per-frame traffic stay out of the figure.
void BM_RemoteCallSize(benchmark::State& State)
{
	FListenSession Session(GridMap(3));
	if (!Session.HostDriver())
	{
		State.SkipWithError("this build has no network driver");
		return;
	}
	FMachine& Client = Session.AddClient();
	AMousePlayerController* Controller = nullptr;
	// The condition also stores the controller it finds, so a wait that runs out leaves the
	// pointer null for the check below.
	Session.TickUntil([&] { return (Controller = OwnController(Client)) != nullptr; }, 600);
	if (!Controller)
	{
		State.SkipWithError("the client has no controller");
		return;
	}
	double CallBytes = 0.0;
	for (auto _ : State)
	{
		const uint64 Before = BytesSentByClient(Client);
		Controller->Server_NextPhase(Controller->MyPlayerState->GetPlayerId(), false);
		CallBytes = static_cast<double>(BytesSentByClient(Client) - Before);
	}
	State.counters["call_payload_B"] = CallBytes;
	State.SetLabel("goal: <= 10 B");
}
BENCHMARK(BM_RemoteCallSize)->Iterations(10)->Unit(benchmark::kMicrosecond);

void BM_IdleClientUpstream(benchmark::State& State)
{
	FListenSession Session(GridMap(3));
	if (!Session.HostDriver())
	{
		State.SkipWithError("this build has no network driver");
		return;
	}
	FMachine& Client = Session.AddClient();
	Session.TickUntil([&] { return OwnController(Client) != nullptr; }, 600);
	// Read after the controller has arrived, which keeps the traffic of joining out of the idle
	// rate.
	const uint64 Before = BytesSentByClient(Client);
	for (auto _ : State)
	{
		Session.Tick();
	}
	// Played time, not measured time: 120 iterations count as 120 * FrameSeconds however long they
	// took to run.
	const double PlayedSeconds = static_cast<double>(State.iterations()) * FrameSeconds;
	State.counters["client_bytes_s"] = static_cast<double>(BytesSentByClient(Client) - Before) / PlayedSeconds;
	State.SetLabel("the camera calls of an idle client");
}
BENCHMARK(BM_IdleClientUpstream)->Iterations(120)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
