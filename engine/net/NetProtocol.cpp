#include "engine/net/NetProtocol.h"

#include <algorithm>

namespace NetProtocol
{
namespace
{
void WriteKind(FNetWriter& Writer, EMessageKind Kind)
{
	Writer.WriteUInt8(static_cast<uint8>(Kind));
}

bool ReadVersion(FNetReader& Reader)
{
	uint32 Got = 0;
	return Reader.ReadUInt32(Got) && Got == Version;
}

void WriteVector(FNetWriter& Writer, const FVector& V)
{
	Writer.WriteFloat(V.X);
	Writer.WriteFloat(V.Y);
	Writer.WriteFloat(V.Z);
}

bool ReadVector(FNetReader& Reader, FVector& Out)
{
	return Reader.ReadFloat(Out.X) && Reader.ReadFloat(Out.Y) && Reader.ReadFloat(Out.Z);
}
}

bool ReadKind(FNetReader& Reader, EMessageKind& OutKind)
{
	uint8 Raw = 0;
	if (!Reader.ReadUInt8(Raw) || Raw < static_cast<uint8>(EMessageKind::Welcome) || Raw > static_cast<uint8>(EMessageKind::Fragment))
	{
		return false;
	}
	OutKind = static_cast<EMessageKind>(Raw);
	return true;
}

void WriteWelcome(FNetWriter& Writer, const FWelcome& Welcome)
{
	WriteKind(Writer, EMessageKind::Welcome);
	Writer.WriteUInt32(Version);
	Writer.WriteUInt64(Welcome.FunctionTable);
	Writer.WritePackedUInt32(Welcome.WorldSequence);
	Writer.WriteString(Welcome.MapName);
}

bool ReadWelcome(FNetReader& Reader, FWelcome& Out)
{
	return ReadVersion(Reader) && Reader.ReadUInt64(Out.FunctionTable) && Reader.ReadPackedUInt32(Out.WorldSequence) &&
		Reader.ReadString(Out.MapName, MaxNameLength) && Reader.AtEnd();
}

void WriteReady(FNetWriter& Writer, const FReady& Ready)
{
	WriteKind(Writer, EMessageKind::Ready);
	Writer.WriteUInt32(Version);
	Writer.WritePackedUInt32(Ready.WorldSequence);
}

bool ReadReady(FNetReader& Reader, FReady& Out)
{
	return ReadVersion(Reader) && Reader.ReadPackedUInt32(Out.WorldSequence) && Reader.AtEnd();
}

void WriteReplicationKind(FNetWriter& Writer)
{
	WriteKind(Writer, EMessageKind::Replication);
}

void WriteRecordHeader(FNetWriter& Writer, ERecordKind Kind, uint32 ActorId)
{
	Writer.WriteUInt8(static_cast<uint8>(Kind));
	Writer.WritePackedUInt32(ActorId);
}

bool ReadRecordHeader(FNetReader& Reader, ERecordKind& OutKind, uint32& OutActorId)
{
	uint8 Raw = 0;
	if (!Reader.ReadUInt8(Raw) || Raw < static_cast<uint8>(ERecordKind::Spawn) || Raw > static_cast<uint8>(ERecordKind::Destroy))
	{
		return false;
	}
	OutKind = static_cast<ERecordKind>(Raw);
	return Reader.ReadPackedUInt32(OutActorId) && OutActorId != 0;
}

void WriteSpawnHeader(FNetWriter& Writer, const FSpawnHeader& Header)
{
	Writer.WriteString(Header.ClassPath);
	Writer.WriteBool(Header.bAutonomous);
	WriteVector(Writer, Header.Location);
	Writer.WriteFloat(Header.Rotation.Pitch);
	Writer.WriteFloat(Header.Rotation.Yaw);
	Writer.WriteFloat(Header.Rotation.Roll);
	WriteVector(Writer, Header.Scale);
}

bool ReadSpawnHeader(FNetReader& Reader, FSpawnHeader& Out)
{
	return Reader.ReadString(Out.ClassPath, MaxNameLength) && Reader.ReadBool(Out.bAutonomous) && ReadVector(Reader, Out.Location) &&
		Reader.ReadFloat(Out.Rotation.Pitch) && Reader.ReadFloat(Out.Rotation.Yaw) && Reader.ReadFloat(Out.Rotation.Roll) &&
		ReadVector(Reader, Out.Scale);
}

void WritePropertyCount(FNetWriter& Writer, uint32 Count)
{
	Writer.WritePackedUInt32(Count);
}

void WritePropertyValue(FNetWriter& Writer, uint32 Index, std::span<const uint8> Value)
{
	Writer.WritePackedUInt32(Index);
	Writer.WritePackedUInt32(static_cast<uint32>(Value.size()));
	Writer.WriteBytes(Value);
}

bool ReadProperties(FNetReader& Reader, FPropertyBlock& Out)
{
	Out.Entries.clear();
	Out.Storage.clear();
	uint32 Count = 0;
	// Each entry takes at least two bytes: a count beyond that is a lie, not an allocation.
	if (!Reader.ReadPackedUInt32(Count) || Count > MaxPropertiesPerRecord || Count > Reader.Remaining() / 2)
	{
		return false;
	}
	Out.Entries.reserve(Count);
	for (uint32 I = 0; I < Count; ++I)
	{
		FPropertyBlock::FEntry Entry;
		if (!Reader.ReadPackedUInt32(Entry.Index) || !Reader.ReadPackedUInt32(Entry.Length) || Entry.Length > Reader.Remaining())
		{
			return false;
		}
		Entry.Offset = static_cast<uint32>(Out.Storage.size());
		Out.Storage.resize(Out.Storage.size() + Entry.Length);
		if (!Reader.ReadBytes(std::span<uint8>(Out.Storage.data() + Entry.Offset, Entry.Length)))
		{
			return false;
		}
		Out.Entries.push_back(Entry);
	}
	return true;
}

void WriteRemoteCallHeader(FNetWriter& Writer, uint32 ActorId, uint32 FunctionId)
{
	WriteKind(Writer, EMessageKind::RemoteCall);
	Writer.WritePackedUInt32(ActorId);
	Writer.WritePackedUInt32(FunctionId);
}

bool ReadRemoteCallHeader(FNetReader& Reader, uint32& OutActorId, uint32& OutFunctionId)
{
	return Reader.ReadPackedUInt32(OutActorId) && Reader.ReadPackedUInt32(OutFunctionId);
}

void WriteFragment(FNetWriter& Writer, uint32 TotalSize, uint32 Offset, std::span<const uint8> Bytes)
{
	WriteKind(Writer, EMessageKind::Fragment);
	Writer.WritePackedUInt32(TotalSize);
	Writer.WritePackedUInt32(Offset);
	Writer.WriteBytes(Bytes);
}

bool ReadFragment(FNetReader& Reader, FFragment& Out)
{
	if (!Reader.ReadPackedUInt32(Out.TotalSize) || !Reader.ReadPackedUInt32(Out.Offset) || Out.TotalSize > MaxReassembledSize ||
		Reader.Remaining() == 0 || Reader.Remaining() > Out.TotalSize - std::min(Out.Offset, Out.TotalSize))
	{
		return false;
	}
	Out.Bytes.resize(Reader.Remaining());
	return Reader.ReadBytes(Out.Bytes);
}

void WriteObjectReference(FNetWriter& Writer, uint32 ActorId, const std::string& SubobjectName)
{
	Writer.WritePackedUInt32(ActorId);
	if (ActorId != 0)
	{
		Writer.WriteString(SubobjectName);
	}
}

bool ReadObjectReference(FNetReader& Reader, uint32& OutActorId, std::string& OutSubobjectName)
{
	OutSubobjectName.clear();
	return Reader.ReadPackedUInt32(OutActorId) && (OutActorId == 0 || Reader.ReadString(OutSubobjectName, MaxNameLength));
}
} // namespace NetProtocol
