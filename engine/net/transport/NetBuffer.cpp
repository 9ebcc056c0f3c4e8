/*
 * Turns values into bytes and back with the same layout on every host. The writer appends to one
 * growing buffer, and the fixed-width integers wider than a byte, as well as floats, go through
 * WriteLittleEndian. The reader walks a borrowed span with Position, checks the remaining size
 * before it takes bytes, and stores a result only on success. Its failures set bError, which makes
 * all later reads fail, so callers must read fields in the order they were written and may check
 * for errors once at the end.
 */
#include "engine/net/transport/NetBuffer.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr uint32 PackedMaxBytes = 5;
constexpr uint8 PackedContinueBit = 0x80;
constexpr uint8 PackedValueBits = 0x7F;
// The fifth byte holds bits 28..31 only.
constexpr uint8 PackedLastByteLimit = 0x0F;
} // namespace

void FNetWriter::WriteUInt8(uint8 Value)
{
	Data.push_back(Value);
}

void FNetWriter::WriteUInt16(uint16 Value)
{
	WriteLittleEndian(Value, sizeof(Value));
}

void FNetWriter::WriteUInt32(uint32 Value)
{
	WriteLittleEndian(Value, sizeof(Value));
}

void FNetWriter::WriteUInt64(uint64 Value)
{
	WriteLittleEndian(Value, sizeof(Value));
}

void FNetWriter::WriteInt32(int32 Value)
{
	WriteUInt32(static_cast<uint32>(Value));
}

void FNetWriter::WriteFloat(float Value)
{
	WriteUInt32(std::bit_cast<uint32>(Value));
}

void FNetWriter::WriteBool(bool bValue)
{
	WriteUInt8(bValue ? 1 : 0);
}

void FNetWriter::WriteLongPackedUInt32(uint32 Value)
{
	// Emits the low seven bits first and marks each byte that has a successor. 300 becomes 0xAC,
	// 0x02: its low group is 44 with the high bit set, and 300 >> 7 leaves 2.
	while (Value > PackedValueBits)
	{
		WriteUInt8(static_cast<uint8>((Value & PackedValueBits) | PackedContinueBit));
		Value >>= 7;
	}
	WriteUInt8(static_cast<uint8>(Value));
}

void FNetWriter::WriteBytes(std::span<const uint8> Bytes)
{
	Data.insert(Data.end(), Bytes.begin(), Bytes.end());
}

void FNetWriter::WriteLittleEndian(uint64 Value, size_t ByteCount)
{
	uint8 Bytes[sizeof(uint64)];
	for (size_t Index = 0; Index < ByteCount; ++Index)
	{
		// Shifting works on the value, not on its memory, so host byte order does not matter: the
		// 16-bit value 0x1234 gives 0x34, 0x12. ByteCount must not exceed 8, the size of the local
		// array.
		Bytes[Index] = static_cast<uint8>(Value >> (8 * Index));
	}
	// One append instead of one per byte: serialising every replicated actor each flush writes a lot of these.
	Data.insert(Data.end(), Bytes, Bytes + ByteCount);
}

bool FNetReader::ReadUInt8(uint8& Out)
{
	uint64 Value = 0;
	if (!ReadLittleEndian(Value, sizeof(Out)))
	{
		return false;
	}
	Out = static_cast<uint8>(Value);
	return true;
}

bool FNetReader::ReadUInt16(uint16& Out)
{
	uint64 Value = 0;
	if (!ReadLittleEndian(Value, sizeof(Out)))
	{
		return false;
	}
	Out = static_cast<uint16>(Value);
	return true;
}

bool FNetReader::ReadUInt32(uint32& Out)
{
	uint64 Value = 0;
	if (!ReadLittleEndian(Value, sizeof(Out)))
	{
		return false;
	}
	Out = static_cast<uint32>(Value);
	return true;
}

bool FNetReader::ReadUInt64(uint64& Out)
{
	// Out can be passed straight through, since ReadLittleEndian assigns it only on success.
	return ReadLittleEndian(Out, sizeof(Out));
}

bool FNetReader::ReadInt32(int32& Out)
{
	uint32 Bits = 0;
	if (!ReadUInt32(Bits))
	{
		return false;
	}
	Out = static_cast<int32>(Bits);
	return true;
}

bool FNetReader::ReadFloat(float& Out)
{
	uint32 Bits = 0;
	if (!ReadUInt32(Bits))
	{
		return false;
	}
	Out = std::bit_cast<float>(Bits);
	return true;
}

bool FNetReader::ReadBool(bool& bOut)
{
	uint8 Byte = 0;
	if (!ReadUInt8(Byte))
	{
		return false;
	}
	if (Byte > 1)
	{
		return Fail();
	}
	bOut = Byte == 1;
	return true;
}

bool FNetReader::ReadPackedUInt32(uint32& Out)
{
	if (bError)
	{
		return false;
	}
	uint32 Value = 0;
	for (uint32 Index = 0; Index < PackedMaxBytes; ++Index)
	{
		if (Position + Index >= Bytes.size())
		{
			return Fail();
		}
		const uint8 Byte = Bytes[Position + Index];
		const bool bLastAllowed = Index == PackedMaxBytes - 1;
		// The limit refuses bits beyond 32 and also a set continue bit, so a fifth byte that is
		// accepted ends the number.
		if (bLastAllowed && Byte > PackedLastByteLimit)
		{
			return Fail();
		}
		Value |= static_cast<uint32>(Byte & PackedValueBits) << (7 * Index);
		if ((Byte & PackedContinueBit) == 0)
		{
			// A trailing zero group means a shorter encoding existed.
			if (Index > 0 && Byte == 0)
			{
				return Fail();
			}
			// Position moves only now, so a malformed number leaves it at the first byte.
			Position += Index + 1;
			Out = Value;
			return true;
		}
	}
	return Fail();
}

bool FNetReader::ReadString(std::string& Out, uint32 MaxLength)
{
	uint32 Length = 0;
	if (!ReadPackedUInt32(Length))
	{
		return false;
	}
	if (Length > MaxLength || Length > Remaining())
	{
		return Fail();
	}
	const auto* Begin = reinterpret_cast<const char*>(Bytes.data() + Position);
	Out.assign(Begin, Length);
	Position += Length;
	return true;
}

bool FNetReader::ReadBytes(std::span<uint8> Out)
{
	// Needed even though the size is checked below: an empty read would otherwise succeed on a
	// broken reader.
	if (bError)
	{
		return false;
	}
	if (Out.size() > Remaining())
	{
		return Fail();
	}
	std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(Position), Out.size(), Out.begin());
	Position += Out.size();
	return true;
}

bool FNetReader::ReadView(size_t Count, std::span<const uint8>& Out)
{
	if (bError)
	{
		return false;
	}
	// Comparing with Remaining, not adding Count to Position, keeps a huge Count from wrapping
	// around and passing.
	if (Count > Remaining())
	{
		return Fail();
	}
	// The view points into the reader's source bytes and is valid only as long as they are.
	Out = Bytes.subspan(Position, Count);
	Position += Count;
	return true;
}

bool FNetReader::ReadLittleEndian(uint64& Out, size_t ByteCount)
{
	if (bError)
	{
		return false;
	}
	if (ByteCount > Remaining())
	{
		return Fail();
	}
	uint64 Value = 0;
	for (size_t Index = 0; Index < ByteCount; ++Index)
	{
		// The cast must come before the shift, as a uint8 would be promoted to int, which is too
		// narrow for the upper bytes.
		Value |= static_cast<uint64>(Bytes[Position + Index]) << (8 * Index);
	}
	Position += ByteCount;
	Out = Value;
	return true;
}

bool FNetReader::Fail()
{
	bError = true;
	return false;
}
