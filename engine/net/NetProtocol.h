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
//   Replication 3  server -> client, reliable: Record*, up to the end of the message
//     Record    := RecordKind UInt8, ActorId Packed (never 0), then
//       Spawn 1   ClassPath String (<= 256), bAutonomous Bool, Location 3 Float, Rotation 3 Float (pitch, yaw,
//                 roll), Scale 3 Float, Properties
//       Update 2  Properties
//       Destroy 3 nothing
//     Properties := Count Packed (<= 1024), then Count x (Index Packed into the class's replicated list,
//                 Length Packed, Length bytes of the value in its type's net encoding)
//   RemoteCall 4  either way, on the channel the function's reliability picks: ActorId Packed, FunctionId Packed
//                 (the function's place among the remote functions of the actor's class, sorted by name), then
//                 every parameter but the return value in its type's net encoding; nothing follows
//   Fragment 5  reliable only: TotalSize Packed, Offset Packed, then bytes to the end of the message. A message
//                 over the transport's limit travels as consecutive fragments; the joined bytes (at most 4 MiB, and
//                 never themselves a fragment) are handled as if they had arrived whole.
//
//   Object reference := ActorId Packed (0: none); when not 0, SubobjectName String (<= 256), empty for the actor
//   Class reference  := Path String (<= 256), "/Script/Package.Name"; empty for none

#include "engine/math/Rotator.h"
#include "engine/math/Vector.h"
#include "engine/net/transport/NetBuffer.h"

#include <span>
#include <string>
#include <vector>

namespace NetProtocol
{
inline constexpr uint32 Version = 0x4F520002;
inline constexpr uint32 MaxNameLength = 256;
inline constexpr uint32 MaxPropertiesPerRecord = 1024;
inline constexpr uint32 MaxReassembledSize = 4u << 20;

enum class EMessageKind : uint8
{
	Welcome = 1,
	Ready = 2,
	Replication = 3,
	RemoteCall = 4,
	Fragment = 5,
};

enum class ERecordKind : uint8
{
	Spawn = 1,
	Update = 2,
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

// The values of one record, copied out of the message so that they can be read again later.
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

void WriteReplicationKind(FNetWriter& Writer);
void WriteRecordHeader(FNetWriter& Writer, ERecordKind Kind, uint32 ActorId);
bool ReadRecordHeader(FNetReader& Reader, ERecordKind& OutKind, uint32& OutActorId);
void WriteSpawnHeader(FNetWriter& Writer, const FSpawnHeader& Header);
bool ReadSpawnHeader(FNetReader& Reader, FSpawnHeader& Out);
void WritePropertyCount(FNetWriter& Writer, uint32 Count);
void WritePropertyValue(FNetWriter& Writer, uint32 Index, std::span<const uint8> Value);
bool ReadProperties(FNetReader& Reader, FPropertyBlock& Out);

void WriteRemoteCallHeader(FNetWriter& Writer, uint32 ActorId, uint32 FunctionId);
bool ReadRemoteCallHeader(FNetReader& Reader, uint32& OutActorId, uint32& OutFunctionId);

void WriteFragment(FNetWriter& Writer, uint32 TotalSize, uint32 Offset, std::span<const uint8> Bytes);
bool ReadFragment(FNetReader& Reader, FFragment& Out);

void WriteObjectReference(FNetWriter& Writer, uint32 ActorId, const std::string& SubobjectName);
bool ReadObjectReference(FNetReader& Reader, uint32& OutActorId, std::string& OutSubobjectName);
} // namespace NetProtocol
