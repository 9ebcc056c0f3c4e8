// Writes the seed corpus of the datagram fuzzers from a real match: a host and a client on the shipped level, the
// client giving orders of every kind while the host steps through the phases. What the client sent seeds the
// server's fuzzer, what the host sent to the client seeds the client's.
//   write_fuzz_seeds <server seed dir> <client seed dir>

#include "FuzzSessions.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/net/NetProtocol.h"
#include "engine/world/World.h"
#include "game/MousePlayerController.h"
#include "game/OrvalisPawn.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace
{
struct FSent
{
	ENetChannel Channel;
	int32 Frame;
	std::vector<uint8> Bytes;
};

// Passes everything through and keeps a copy of every message sent, with the frame it was sent in.
class FRecordingTransport : public INetTransport
{
public:
	FRecordingTransport(std::unique_ptr<INetTransport> InInner, const int32& InFrame, std::vector<FSent>& InSent)
		: Inner(std::move(InInner))
		, Frame(InFrame)
		, Sent(InSent)
	{
	}

	bool Listen(uint16 Port) override { return Inner->Listen(Port); }
	FConnectionId Connect(const std::string& Host, uint16 Port) override { return Inner->Connect(Host, Port); }
	bool Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Data) override
	{
		const bool bSent = Inner->Send(To, Channel, Data);
		if (bSent)
		{
			Sent.push_back({Channel, Frame, {Data.begin(), Data.end()}});
		}
		return bSent;
	}
	void Disconnect(FConnectionId Connection) override { Inner->Disconnect(Connection); }
	void Poll(std::vector<FTransportEvent>& Out) override { Inner->Poll(Out); }
	size_t GetMaxUnreliableSize() const override { return Inner->GetMaxUnreliableSize(); }
	size_t GetMaxMessageSize() const override { return Inner->GetMaxMessageSize(); }
	FTransportStats GetStats(FConnectionId Connection) const override { return Inner->GetStats(Connection); }

private:
	std::unique_ptr<INetTransport> Inner;
	const int32& Frame;
	std::vector<FSent>& Sent;
};

class FRecordedMatch
{
public:
	FRecordedMatch()
	{
		FMachineSettings HostSettings = FuzzSessions::QuietSettings("host", "/Game/Maps/LevelGeneration?listen");
		HostSettings.MakeTransport = [this] {
			return Record(Network.CreateTransport(FuzzSessions::ServerAddress), HostSent);
		};
		Host = std::make_unique<FMachine>(std::move(HostSettings));
		FMachineSettings ClientSettings = FuzzSessions::QuietSettings("client", "/Game/Maps/LevelMainMenu");
		ClientSettings.MakeTransport = [this] { return Record(Network.CreateTransport("client"), ClientSent); };
		Client = std::make_unique<FMachine>(std::move(ClientSettings));
		Host->Start();
		Client->Start();
		Client->ClientTravel(FString(FuzzSessions::ServerAddress) + ":" + FString::FromInt(FuzzSessions::Port));
	}

	void Pump(int32 Frames)
	{
		for (int32 Index = 0; Index < Frames; ++Index, ++Frame)
		{
			Host->Tick(FuzzSessions::FrameSeconds);
			Client->Tick(FuzzSessions::FrameSeconds);
		}
	}

	bool PumpUntil(const std::function<bool()>& Done)
	{
		for (int32 Index = 0; Index < 600 && !Done(); ++Index)
		{
			Pump(1);
		}
		return Done();
	}

	AMousePlayerController* ClientController() const
	{
		return Cast<AMousePlayerController>(UGameplayStatics::GetPlayerController(Client->GetWorld(), 0));
	}
	AMousePlayerController* HostController() const
	{
		return Cast<AMousePlayerController>(UGameplayStatics::GetPlayerController(Host->GetWorld(), 0));
	}

	// The client's units of a kind, on the client.
	AUnit* ClientUnit(UnitType Type) const
	{
		const AMousePlayerController* Own = ClientController();
		for (AUnit* Unit : Own && Own->MyPlayerState ? Own->MyPlayerState->OwningUnits : TArray<AUnit*>())
		{
			if (Unit && Unit->Type == Type)
			{
				return Unit;
			}
		}
		return nullptr;
	}

	// Orders of every kind, given in the phase they belong to, so that the client's own resolution of the next phase
	// carries each to the server by its call, as in play.
	bool PlayOrders()
	{
		if (!PumpUntil([this] {
				return ClientUnit(UnitType::Type_Refinery) && ClientUnit(UnitType::Type_Hunter) &&
					ClientUnit(UnitType::Type_Constructor) && ClientUnit(UnitType::Type_Hunter)->PlanetOrbiting;
			}))
		{
			return false;
		}
		AMousePlayerController* Own = ClientController();
		if (AOrvalisPawn* Pawn = Own->GetPawn<AOrvalisPawn>())
		{
			Pawn->ProcessEventByName(FName("MoveForwardCam"), 0.5f);
			Pawn->ProcessEventByName(FName("MoveRightCam"), -0.5f);
		}
		Own->NextPhase(1, true);
		Own->SpendResources(1.0f);
		StepTo(3);
		AUnit* Hunter = ClientUnit(UnitType::Type_Hunter);
		if (!Hunter->PlanetOrbiting->AdjacentPlanets.IsEmpty())
		{
			Hunter->bMoving = true;
			Hunter->TargetPlanet = Hunter->PlanetOrbiting->AdjacentPlanets[0];
		}
		ClientUnit(UnitType::Type_Refinery)->SocketToDockTo = FName("Struct1");
		StepTo(4);
		AUnit* Constructor = ClientUnit(UnitType::Type_Constructor);
		Constructor->bConstructing = true;
		Constructor->UnitToSpawn = Own->ScoutToSpawn;
		Constructor->UnitToSpawnCC = 1.0f;
		StepTo(5);
		StepTo(3);
		ClientUnit(UnitType::Type_Refinery)->bUndocking = true;
		StepTo(4);
		// Refused (the unit is not under attack), but a call of its kind all the same.
		Own->DestroyUnit(ClientUnit(UnitType::Type_Scout));
		Own->NextPhase(1, false);
		Pump(30);
		return true;
	}

	// The host skips phases until Phase begins; each phase lasts long enough for the timers its beginning starts.
	void StepTo(int32 Phase)
	{
		const AOrvalis_GameState* State = GameStateOf(*Host);
		do {
			HostController()->SkipPhase();
			Pump(40);
		}
		while (State && State->CurrentPhase != Phase);
	}

	static const AOrvalis_GameState* GameStateOf(FMachine& Machine)
	{
		return Machine.GetWorld() ? Cast<AOrvalis_GameState>(Machine.GetWorld()->GetGameState()) : nullptr;
	}

	std::vector<FSent> HostSent;
	std::vector<FSent> ClientSent;

private:
	std::unique_ptr<INetTransport> Record(std::unique_ptr<INetTransport> Inner, std::vector<FSent>& Into)
	{
		return std::make_unique<FRecordingTransport>(std::move(Inner), Frame, Into);
	}

	int32 Frame = 0;
	FInProcessNetwork Network;
	std::unique_ptr<FMachine> Host;
	std::unique_ptr<FMachine> Client;
};

std::vector<uint8> Conversation(const std::vector<FSent>& Sent, size_t First, size_t Last)
{
	std::vector<uint8> Out;
	for (size_t Index = First; Index < Last && Index < Sent.size(); ++Index)
	{
		const int32 Next = Index + 1 < Sent.size() ? Sent[Index + 1].Frame : Sent[Index].Frame;
		AppendFuzzMessage(Out, Sent[Index].Channel, Next - Sent[Index].Frame, Sent[Index].Bytes);
	}
	return Out;
}

void WriteSeed(const std::filesystem::path& Dir, const std::string& Name, const std::vector<uint8>& Bytes)
{
	std::filesystem::create_directories(Dir);
	std::ofstream Out(Dir / Name, std::ios::binary | std::ios::trunc);
	Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// What a message is, for choosing one seed of each sort: its kind, and the called function or the first record's kind.
std::string SortOf(const std::vector<uint8>& Bytes)
{
	FNetReader Reader(Bytes);
	NetProtocol::EMessageKind Kind{};
	if (!NetProtocol::ReadKind(Reader, Kind))
	{
		return "?";
	}
	std::string Sort = std::to_string(int(Kind));
	uint32 ActorId = 0;
	uint32 FunctionId = 0;
	uint32 Sequence = 0;
	NetProtocol::ERecordKind Record{};
	if (Kind == NetProtocol::EMessageKind::RemoteCall && NetProtocol::ReadRemoteCallHeader(Reader, ActorId, FunctionId))
	{
		Sort += ":function" + std::to_string(FunctionId);
	}
	else if (Kind == NetProtocol::EMessageKind::Replication && NetProtocol::ReadReplicationSequence(Reader, Sequence) &&
		NetProtocol::ReadRecordKind(Reader, Record))
	{
		Sort += ":" + std::to_string(int(Record));
	}
	return Sort;
}

// The whole conversation, and short ones: the opening, and the opening followed by one message of each later sort.
void WriteSeeds(const std::filesystem::path& Dir, const std::vector<FSent>& Sent, size_t Opening)
{
	WriteSeed(Dir, "match", Conversation(Sent, 0, Sent.size()));
	WriteSeed(Dir, "opening", Conversation(Sent, 0, Opening));
	std::set<std::string> Sorts;
	for (size_t Index = Opening; Index < Sent.size(); ++Index)
	{
		const std::string Sort = SortOf(Sent[Index].Bytes);
		if (!Sorts.insert(Sort).second)
		{
			continue;
		}
		std::vector<uint8> Seed = Conversation(Sent, 0, Opening);
		AppendFuzzMessage(Seed, Sent[Index].Channel, 2, Sent[Index].Bytes);
		std::string Name = "then-" + Sort;
		std::replace(Name.begin(), Name.end(), ':', '-');
		WriteSeed(Dir, Name, Seed);
	}
}
}

int main(int Argc, char** Argv)
{
	if (Argc != 3)
	{
		std::fprintf(stderr, "usage: %s <server seed dir> <client seed dir>\n", Argv[0]);
		return 2;
	}
	FRecordedMatch Match;
	if (!Match.PlayOrders())
	{
		std::fprintf(stderr, "the client never got its starting fleet\n");
		return 1;
	}
	// The client opens with its ready message; the host with its welcome and the first replication.
	WriteSeeds(Argv[1], Match.ClientSent, 1);
	WriteSeeds(Argv[2], Match.HostSent, 2);
	std::printf("%zu client messages, %zu host messages\n", Match.ClientSent.size(), Match.HostSent.size());
	return 0;
}
