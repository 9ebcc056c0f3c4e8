/*
 * Turns the messages two machines exchange, and the records inside them, into bytes and back.
 * Message writers put a kind byte first; a receiver takes it with ReadKind and then calls the
 * matching reader, which starts just past it. Readers consume fields in the order the writers emit
 * them and return false on input that breaks the format, when their outputs may already be partly
 * filled. Property values travel as one sized block, which ReadPropertiesBody lifts out whole and
 * SplitProperties cuts up once the class's layout is known. The functions keep no state between
 * calls, so order and progress rest with the reader or writer passed in.
 */
#include "engine/net/NetProtocol.h"

#include "engine/object/Property.h"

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
	// The && chain fixes the order of the reads, which has to stay X, Y, Z as written.
	return Reader.ReadFloat(Out.X) && Reader.ReadFloat(Out.Y) && Reader.ReadFloat(Out.Z);
}

// One bit per property, rounded up to whole bytes: 8 properties take 1 byte, 9 take 2, none take
// 0.
size_t MaskBytes(size_t NumProperties)
{
	return (NumProperties + 7) / 8;
}

// Counts 7 bits of value per byte: 127 takes 1 byte, 128 takes 2, 16384 takes 3. It must agree
// with what WritePackedUInt32 emits, since WriteProperties announces its size before it writes the
// lengths.
uint32 PackedSize(uint32 Value)
{
	uint32 Bytes = 1;
	for (; Value >= 0x80; Value >>= 7)
	{
		++Bytes;
	}
	return Bytes;
}
}

bool ReadKind(FNetReader& Reader, EMessageKind& OutKind)
{
	uint8 Raw = 0;
	// The range check comes before the cast, so an unknown byte never becomes a kind. It relies on
	// Welcome and Ack being the lowest and highest kinds; one added outside them would be refused
	// here.
	if (!Reader.ReadUInt8(Raw) || Raw < static_cast<uint8>(EMessageKind::Welcome) ||
		Raw > static_cast<uint8>(EMessageKind::Ack))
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
	// The version is compared first, so the fields of another version are not interpreted. Bytes
	// left over after the name make the whole message invalid.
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

void WriteReplicationHeader(FNetWriter& Writer, uint32 Sequence)
{
	WriteKind(Writer, EMessageKind::Replication);
	Writer.WritePackedUInt32(Sequence);
}

// Sequence 0 is refused. The end is not checked, because the message's records follow.
bool ReadReplicationSequence(FNetReader& Reader, uint32& OutSequence)
{
	return Reader.ReadPackedUInt32(OutSequence) && OutSequence != 0;
}

void WriteAck(FNetWriter& Writer, uint32 Latest, uint32 Earlier)
{
	WriteKind(Writer, EMessageKind::Ack);
	Writer.WritePackedUInt32(Latest);
	Writer.WriteUInt32(Earlier);
}

bool ReadAck(FNetReader& Reader, uint32& OutLatest, uint32& OutEarlier)
{
	return Reader.ReadPackedUInt32(OutLatest) && Reader.ReadUInt32(OutEarlier) && Reader.AtEnd();
}

void WriteRecordHeader(FNetWriter& Writer, ERecordKind Kind, uint32 ActorId)
{
	Writer.WriteUInt8(static_cast<uint8>(Kind));
	Writer.WritePackedUInt32(ActorId);
}

// An Updates record carries a count where WriteRecordHeader puts an actor id, which is why a
// receiver reads the kind alone before choosing between ReadActorId and ReadUpdatesCount. A count
// of 0 would be refused there, and one byte caps it at 255.
void WriteUpdatesHeader(FNetWriter& Writer, uint8 Count)
{
	Writer.WriteUInt8(static_cast<uint8>(ERecordKind::Updates));
	Writer.WriteUInt8(Count);
}

bool ReadRecordKind(FNetReader& Reader, ERecordKind& OutKind)
{
	uint8 Raw = 0;
	if (!Reader.ReadUInt8(Raw) || Raw < static_cast<uint8>(ERecordKind::Spawn) ||
		Raw > static_cast<uint8>(ERecordKind::Destroy))
	{
		return false;
	}
	OutKind = static_cast<ERecordKind>(Raw);
	return true;
}

bool ReadActorId(FNetReader& Reader, uint32& OutActorId)
{
	return Reader.ReadPackedUInt32(OutActorId) && OutActorId != 0;
}

bool ReadUpdatesCount(FNetReader& Reader, uint32& OutCount)
{
	uint8 Count = 0;
	if (!Reader.ReadUInt8(Count) || Count == 0)
	{
		return false;
	}
	OutCount = Count;
	return true;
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
	return Reader.ReadString(Out.ClassPath, MaxNameLength) && Reader.ReadBool(Out.bAutonomous) &&
		ReadVector(Reader, Out.Location) && Reader.ReadFloat(Out.Rotation.Pitch) &&
		Reader.ReadFloat(Out.Rotation.Yaw) && Reader.ReadFloat(Out.Rotation.Roll) && ReadVector(Reader, Out.Scale);
}

// The bytes a value of this type takes on the wire, or 0 when its length varies and must be sent
// ahead of it. Both ends decide from this table whether a length is present, so changing an entry
// changes the format.
uint32 FixedNetSize(const FPropertyType& Type)
{
	switch (Type.Kind)
	{
	case EPropertyKind::Bool:
	case EPropertyKind::Byte:
	case EPropertyKind::Enum: return 1;
	case EPropertyKind::Int32:
	case EPropertyKind::UInt32:
	case EPropertyKind::Float:
	case EPropertyKind::Color: return 4;
	case EPropertyKind::Vector:
	case EPropertyKind::Rotator: return 12;
	case EPropertyKind::Quat: return 16;
	default: return 0;
	}
}

// Indices and Values run in parallel. Indices must be ascending and distinct: the reader learns
// them only from the mask, lowest bit first, and pairs them with the values in that order. With 10
// properties, an Int32 at index 1 and a 5-byte string at index 9 give a 2-byte mask and a size of
// 2 + 4 + (1 + 5) = 12.
void WriteProperties(FNetWriter& Writer, std::span<const FProperty* const> Layout, std::span<const uint32> Indices,
	std::span<const std::span<const uint8>> Values)
{
	std::vector<uint8> Mask(MaskBytes(Layout.size()), 0);
	uint32 Size = static_cast<uint32>(Mask.size());
	for (size_t Which = 0; Which < Indices.size(); ++Which)
	{
		const uint32 Index = Indices[Which];
		Mask[Index / 8] |= static_cast<uint8>(1u << (Index % 8));
		const uint32 Length = static_cast<uint32>(Values[Which].size());
		Size += Length + (FixedNetSize(*Layout[Index]->GetType()) == 0 ? PackedSize(Length) : 0);
	}
	Writer.WritePackedUInt32(Size);
	Writer.WriteBytes(Mask);
	for (size_t Which = 0; Which < Indices.size(); ++Which)
	{
		if (FixedNetSize(*Layout[Indices[Which]]->GetType()) == 0)
		{
			Writer.WritePackedUInt32(static_cast<uint32>(Values[Which].size()));
		}
		Writer.WriteBytes(Values[Which]);
	}
}

// Needs no layout, so the reader moves past the block even if its contents cannot be interpreted
// yet. OutBody is a view that owns nothing; SplitProperties makes the copy that lasts.
bool ReadPropertiesBody(FNetReader& Reader, std::span<const uint8>& OutBody)
{
	uint32 Size = 0;
	return Reader.ReadPackedUInt32(Size) && Reader.ReadView(Size, OutBody);
}

bool SplitProperties(std::span<const uint8> Body, std::span<const FProperty* const> Layout, FPropertyBlock& Out)
{
	Out.Entries.clear();
	Out.Storage.assign(Body.begin(), Body.end());
	const size_t MaskSize = MaskBytes(Layout.size());
	if (Layout.size() > MaxPropertiesPerRecord || Body.size() < MaskSize)
	{
		return false;
	}
	// The reader looks into Out.Storage, which therefore must not be resized from here on. The
	// size check above keeps subspan within bounds.
	FNetReader Reader(std::span<const uint8>(Out.Storage).subspan(MaskSize));
	// Runs over the padding bits of the last mask byte too, so that a stray one is caught below.
	for (size_t Index = 0; Index < MaskSize * 8; ++Index)
	{
		if ((Out.Storage[Index / 8] & (1u << (Index % 8))) == 0)
		{
			continue;
		}
		// A bit past the class's list names nothing: the sender does not describe this class.
		if (Index >= Layout.size())
		{
			return false;
		}
		FPropertyBlock::FEntry Entry;
		Entry.Index = static_cast<uint32>(Index);
		Entry.Length = FixedNetSize(*Layout[Index]->GetType());
		// A fixed size of 0 means the length comes from the stream; it may itself be 0, giving an
		// empty value.
		if ((Entry.Length == 0 && !Reader.ReadPackedUInt32(Entry.Length)) || Entry.Length > Reader.Remaining())
		{
			return false;
		}
		// Counted from the start of Storage, mask included. In a 12-byte body with a 2-byte mask,
		// a 4-byte value first and then a 5-byte one behind its length byte, the offsets are 2 and
		// 12 - 5 = 7.
		Entry.Offset = static_cast<uint32>(Out.Storage.size() - Reader.Remaining());
		std::span<const uint8> Value;
		Reader.ReadView(Entry.Length, Value);
		Out.Entries.push_back(Entry);
	}
	// Bytes that no mask bit accounts for make the block invalid.
	return Reader.AtEnd();
}

void WriteRemoteCallHeader(FNetWriter& Writer, uint32 ActorId, uint32 FunctionId)
{
	WriteKind(Writer, EMessageKind::RemoteCall);
	Writer.WritePackedUInt32(ActorId);
	Writer.WritePackedUInt32(FunctionId);
}

// Stops after the function id, leaving the reader at whatever follows the header. Unlike
// ReadActorId, it lets an id of 0 through.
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
	// The min keeps the unsigned subtraction from wrapping when Offset lies past the end. With a
	// TotalSize of 1000, Offset 900 leaves room for 100 bytes, and Offset 1200 leaves 0, so the
	// fragment is refused. Empty fragments are refused as well.
	if (!Reader.ReadPackedUInt32(Out.TotalSize) || !Reader.ReadPackedUInt32(Out.Offset) ||
		Out.TotalSize > MaxReassembledSize || Reader.Remaining() == 0 ||
		Reader.Remaining() > Out.TotalSize - std::min(Out.Offset, Out.TotalSize))
	{
		return false;
	}
	// Sized by the bytes that actually arrived, not by the announced total.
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
	// Cleared first because a reference to nothing carries no name, and one from an earlier read
	// would otherwise remain.
	OutSubobjectName.clear();
	return Reader.ReadPackedUInt32(OutActorId) &&
		(OutActorId == 0 || Reader.ReadString(OutSubobjectName, MaxNameLength));
}
} // namespace NetProtocol
