#pragma once

// The messages between a server and its clients. One transport message carries one of them.
// Integers, floats, bools and strings use the encodings of NetBuffer.h.
//
//   Message     := Kind UInt8, then the body of that kind
//   Welcome  1  server -> client, reliable: Version UInt32, FunctionTable UInt64, WorldSequence Packed, MapName
//                 String (<= 256): the map the server plays; sent at connect and again after every server travel.
//                 FunctionTable fingerprints the server's function ids; a client whose own differs cannot play.
//   Ready    2  client -> server, reliable: Version UInt32, WorldSequence Packed
//                 the client loaded that map; a Ready naming an older world is ignored
//   Replication 3  server -> client: Sequence Packed (never 0; per connection, one more for every Replication
//                 message on either channel), then Record*, up to the end of the message. Spawns and destroys
//                 travel reliably, updates unreliably (or reliably when one is too large for a datagram). A value
//                 from a message older than the one a property's value came from is ignored.
//     Record    := RecordKind UInt8, then
//       Spawn 1   ActorId Packed (never 0), ClassPath String (<= 256), bAutonomous Bool, Location 3 Float,
//                 Rotation 3 Float (pitch, yaw, roll), Scale 3 Float, Properties with every bit set
//       Updates 2 Count UInt8 (1 to 255), then Count x (ActorId Packed (never 0), Properties)
//       Destroy 3 ActorId Packed (never 0)
//     Properties := Size Packed (the bytes that follow, so that a reader can pass over an actor it does not
//                 have), then Mask: one bit per property of the class's replicated list (N of them), bit I in
//                 byte I / 8 at 1 << (I % 8), ceil(N / 8) bytes, bits past N clear; then the value of every
//                 property whose bit is set, in list order, in its type's net encoding, preceded by its Length
//                 Packed unless the type has a fixed size (bool, byte, enum 1; int32, uint32, float, color 4;
//                 vector, rotator 12; quat 16)
//   RemoteCall 4  either way, on the channel the function's reliability picks: ActorId Packed, FunctionId Packed
//                 (the function's place among the remote functions of the actor's class, an override hiding what
//                 it overrides, sorted by name), then
//                 every parameter but the return value in its type's net encoding; nothing follows
//   Fragment 5  reliable only: TotalSize Packed, Offset Packed, then bytes to the end of the message. A message
//                 over the transport's limit travels as consecutive fragments; the joined bytes (at most 4 MiB, and
//                 never themselves a fragment) are handled as if they had arrived whole.
//   Ack      6  client -> server, unreliable: Latest Packed, the highest Replication Sequence that arrived, then
//                 Earlier UInt32, bit I set when Latest - 1 - I arrived too; nothing follows
//
//   Object reference := ActorId Packed (0: none); when not 0, SubobjectName String (<= 256), empty for the actor
//   Class reference  := Path String (<= 256), "/Script/Package.Name"; empty for none

#include "engine/math/Rotator.h"
#include "engine/math/Vector.h"
#include "engine/net/transport/NetBuffer.h"

class FProperty;
struct FPropertyType;

#include <span>
#include <string>
#include <vector>

namespace NetProtocol
{
inline constexpr uint32 Version = 0x4F520002;
inline constexpr uint32 MaxNameLength = 256;
inline constexpr uint32 MaxPropertiesPerRecord = 1024;
inline constexpr uint32 MaxUpdatesPerRun = 255;
inline constexpr uint32 MaxReassembledSize = 4u << 20;

enum class EMessageKind : uint8
{
	Welcome = 1,
	Ready = 2,
	Replication = 3,
	RemoteCall = 4,
	Fragment = 5,
	Ack = 6,
};

enum class ERecordKind : uint8
{
	Spawn = 1,
	Updates = 2,
	Destroy = 3,
};

struct FWelcome
{
	uint64 FunctionTable = 0;
	uint32 WorldSequence = 0;
	std::string MapName;
};

struct FReady
{
	uint32 WorldSequence = 0;
};

struct FSpawnHeader
{
	std::string ClassPath;
	bool bAutonomous = false;
	FVector Location;
	FRotator Rotation;
	FVector Scale{1.0f, 1.0f, 1.0f};
};

// The values of one actor's properties, copied out of the message so that they can be read again later.
struct FPropertyBlock
{
	struct FEntry
	{
		uint32 Index = 0;
		uint32 Offset = 0;
		uint32 Length = 0;
	};
	std::vector<FEntry> Entries;
	std::vector<uint8> Storage;

	std::span<const uint8> BytesOf(const FEntry& Entry) const { return {Storage.data() + Entry.Offset, Entry.Length}; }
};

struct FFragment
{
	uint32 TotalSize = 0;
	uint32 Offset = 0;
	std::vector<uint8> Bytes;
};

// Readers read the body that follows the kind byte and return false for anything malformed.
bool ReadKind(FNetReader& Reader, EMessageKind& OutKind);

void WriteWelcome(FNetWriter& Writer, const FWelcome& Welcome);
bool ReadWelcome(FNetReader& Reader, FWelcome& Out);
void WriteReady(FNetWriter& Writer, const FReady& Ready);
bool ReadReady(FNetReader& Reader, FReady& Out);

void WriteReplicationHeader(FNetWriter& Writer, uint32 Sequence);
bool ReadReplicationSequence(FNetReader& Reader, uint32& OutSequence);
void WriteAck(FNetWriter& Writer, uint32 Latest, uint32 Earlier);
bool ReadAck(FNetReader& Reader, uint32& OutLatest, uint32& OutEarlier);
// Spawn and Destroy records; an Updates record is its kind and count, then its entries.
void WriteRecordHeader(FNetWriter& Writer, ERecordKind Kind, uint32 ActorId);
void WriteUpdatesHeader(FNetWriter& Writer, uint8 Count);
bool ReadRecordKind(FNetReader& Reader, ERecordKind& OutKind);
bool ReadActorId(FNetReader& Reader, uint32& OutActorId);
bool ReadUpdatesCount(FNetReader& Reader, uint32& OutCount);
void WriteSpawnHeader(FNetWriter& Writer, const FSpawnHeader& Header);
bool ReadSpawnHeader(FNetReader& Reader, FSpawnHeader& Out);

// The size of a type's net encoding when every value has it, else 0.
uint32 FixedNetSize(const FPropertyType& Type);
// Properties for the listed indices (ascending) of Layout, Values[K] the bytes of the value of Indices[K].
void WriteProperties(FNetWriter& Writer, std::span<const FProperty* const> Layout, std::span<const uint32> Indices,
	std::span<const std::span<const uint8>> Values);
// Reads Size and passes over the bytes it counts, handing them back.
bool ReadPropertiesBody(FNetReader& Reader, std::span<const uint8>& OutBody);
// Splits what ReadPropertiesBody handed back into one value per set bit of Layout's mask.
bool SplitProperties(std::span<const uint8> Body, std::span<const FProperty* const> Layout, FPropertyBlock& Out);

void WriteRemoteCallHeader(FNetWriter& Writer, uint32 ActorId, uint32 FunctionId);
bool ReadRemoteCallHeader(FNetReader& Reader, uint32& OutActorId, uint32& OutFunctionId);

void WriteFragment(FNetWriter& Writer, uint32 TotalSize, uint32 Offset, std::span<const uint8> Bytes);
bool ReadFragment(FNetReader& Reader, FFragment& Out);

void WriteObjectReference(FNetWriter& Writer, uint32 ActorId, const std::string& SubobjectName);
bool ReadObjectReference(FNetReader& Reader, uint32& OutActorId, std::string& OutSubobjectName);
} // namespace NetProtocol
