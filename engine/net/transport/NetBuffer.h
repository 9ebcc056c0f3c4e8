#pragma once

// Wire encodings shared by everything that goes over the network. All multi-byte values are
// little-endian, independent of the host.
//   UInt8/16/32/64, Int32   fixed width; Int32 is two's complement
//   Float                   the 32 IEEE-754 bits, written as a UInt32
//   Bool                    one byte, 0 or 1; any other value is malformed
//   PackedUInt32            LEB128: 7 bits per byte, low group first, high bit set on all but
//                           the last byte; at most 5 bytes, and only the shortest form is valid
//   String                  PackedUInt32 byte count, then that many raw bytes (UTF-8, no NUL)
//   Bytes                   raw bytes; the length travels elsewhere (fixed or written before)

#include "engine/core/CoreTypes.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class FNetWriter
{
public:
	void WriteUInt8(uint8 Value);
	void WriteUInt16(uint16 Value);
	void WriteUInt32(uint32 Value);
	void WriteUInt64(uint64 Value);
	void WriteInt32(int32 Value);
	void WriteFloat(float Value);
	void WriteBool(bool bValue);
	void WritePackedUInt32(uint32 Value)
	{
		// Most counts and ids fit one byte.
		if (Value < 0x80)
		{
			Data.push_back(static_cast<uint8>(Value));
			return;
		}
		WriteLongPackedUInt32(Value);
	}
	void WriteString(std::string_view Value)
	{
		WritePackedUInt32(static_cast<uint32>(Value.size()));
		if (!Value.empty())
		{
			Data.insert(Data.end(), Value.begin(), Value.end());
		}
	}
	void WriteBytes(std::span<const uint8> Bytes);

	// Replaces a byte already written: a count that grows while what it counts is appended.
	void OverwriteUInt8(size_t Offset, uint8 Value) { Data.at(Offset) = Value; }

	const std::vector<uint8>& GetData() const { return Data; }
	size_t Num() const { return Data.size(); }
	void Reset() { Data.clear(); }
	// Also gives the buffer back when it has grown past MaxKept bytes: one rare large message does not stay.
	void ResetAndTrim(size_t MaxKept)
	{
		if (Data.capacity() > MaxKept)
		{
			std::vector<uint8>().swap(Data);
		}
		Data.clear();
	}
	// Trades what was written for Other's bytes, without copying either.
	void SwapData(std::vector<uint8>& Other) { Data.swap(Other); }

private:
	void WriteLittleEndian(uint64 Value, size_t ByteCount);
	void WriteLongPackedUInt32(uint32 Value);

	std::vector<uint8> Data;
};

// Reads what FNetWriter wrote from untrusted bytes. The first failed read marks the reader as
// broken and every later read fails as well, so a message parser can read all fields and check
// IsError() once. A failed read leaves its output untouched.
class FNetReader
{
public:
	static constexpr uint32 DefaultMaxStringLength = 64 * 1024;

	explicit FNetReader(std::span<const uint8> Bytes) : Bytes(Bytes) {}

	bool ReadUInt8(uint8& Out);
	bool ReadUInt16(uint16& Out);
	bool ReadUInt32(uint32& Out);
	bool ReadUInt64(uint64& Out);
	bool ReadInt32(int32& Out);
	bool ReadFloat(float& Out);
	bool ReadBool(bool& bOut);
	bool ReadPackedUInt32(uint32& Out);
	// Fails, without allocating, when the encoded length exceeds MaxLength or the remaining bytes.
	bool ReadString(std::string& Out, uint32 MaxLength = DefaultMaxStringLength);
	// Fills exactly Out.size() bytes.
	bool ReadBytes(std::span<uint8> Out);
	// The next Count bytes, in place.
	bool ReadView(size_t Count, std::span<const uint8>& Out);

	bool IsError() const { return bError; }
	bool AtEnd() const { return Position == Bytes.size(); }
	size_t Remaining() const { return Bytes.size() - Position; }

private:
	bool ReadLittleEndian(uint64& Out, size_t ByteCount);
	bool Fail();

	std::span<const uint8> Bytes;
	size_t Position = 0;
	bool bError = false;
};
