/*
 * Checks the byte format that a writer produces and a reader accepts. Values go through FNetWriter
 * into a byte vector, which is either compared with exact bytes or handed to FNetReader. Two
 * tables drive the main cases: one pairs a write with its bytes, the other pairs broken input with
 * a read that must fail. The remaining tests cover round trips, string limits and the reader's
 * error state, which stays set once a read has failed.
 */
#include "engine/net/transport/NetBuffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using FBytes = std::vector<uint8>;

// One write and the exact bytes it must produce; Name identifies the row when a check fails.
struct FLayoutCase
{
	const char* Name;
	std::function<void(FNetWriter&)> Write;
	FBytes Expected;
};

// The wire layout is shared with other machines, so exact bytes matter, not just round trips.
TEST(NetBufferTest, WritesDocumentedLittleEndianLayout)
{
	// Packed values hold seven bits per byte, lowest group first, with the top bit set while more
	// bytes follow. For 300 the low group is 0x2C, written as 0xAC, and the rest is 2, giving AC
	// 02. Changing an expected row changes the format for every peer.
	const std::vector<FLayoutCase> Cases = {
		{"UInt8", [](FNetWriter& W) { W.WriteUInt8(0xAB); }, {0xAB}},
		{"UInt16", [](FNetWriter& W) { W.WriteUInt16(0x1234); }, {0x34, 0x12}},
		{"UInt32", [](FNetWriter& W) { W.WriteUInt32(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
		{"UInt64", [](FNetWriter& W) { W.WriteUInt64(0x0102030405060708ull); },
			{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
		{"Int32 negative", [](FNetWriter& W) { W.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
		{"Float one", [](FNetWriter& W) { W.WriteFloat(1.f); }, {0x00, 0x00, 0x80, 0x3F}},
		{"Bool",
			[](FNetWriter& W) {
				W.WriteBool(true);
				W.WriteBool(false);
			},
			{0x01, 0x00}},
		{"Packed 0", [](FNetWriter& W) { W.WritePackedUInt32(0); }, {0x00}},
		{"Packed 127", [](FNetWriter& W) { W.WritePackedUInt32(127); }, {0x7F}},
		{"Packed 128", [](FNetWriter& W) { W.WritePackedUInt32(128); }, {0x80, 0x01}},
		{"Packed 300", [](FNetWriter& W) { W.WritePackedUInt32(300); }, {0xAC, 0x02}},
		{"Packed max", [](FNetWriter& W) { W.WritePackedUInt32(0xFFFFFFFFu); }, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
		{"String", [](FNetWriter& W) { W.WriteString("hi"); }, {0x02, 'h', 'i'}},
		{"Empty string", [](FNetWriter& W) { W.WriteString(""); }, {0x00}},
		{"Bytes carry no length",
			[](FNetWriter& W) {
				// Raw bytes have no length in front, unlike strings, so the reader must already
				// know how many to ask for.
				W.WriteBytes(FBytes{1, 2, 3});
			},
			{1, 2, 3}},
	};
	for (const FLayoutCase& Case : Cases)
	{
		FNetWriter Writer;
		Case.Write(Writer);
		EXPECT_EQ(Writer.GetData(), Case.Expected) << Case.Name;
		EXPECT_EQ(Writer.Num(), Case.Expected.size()) << Case.Name;
	}
}

TEST(NetBufferTest, RoundTripsEveryFieldInSequence)
{
	const std::string LongText(300, 'x'); // length needs two varint bytes
	FNetWriter Writer;
	Writer.WriteUInt8(0xFF);
	Writer.WriteUInt16(0xFFFF);
	Writer.WriteUInt32(0xDEADBEEF);
	Writer.WriteUInt64(std::numeric_limits<uint64>::max());
	Writer.WriteInt32(std::numeric_limits<int32>::min());
	Writer.WriteFloat(-0.f);
	Writer.WriteBool(true);
	// 16384 is 2 to the power 14, the smallest value that needs three packed bytes.
	Writer.WritePackedUInt32(16384);
	Writer.WriteString(LongText);
	Writer.WriteBytes(FBytes{9, 8});

	FNetReader Reader(Writer.GetData());
	// The starting values differ from the expected ones, so a read that reports success without
	// storing anything is caught.
	uint8 U8 = 0;
	uint16 U16 = 0;
	uint32 U32 = 0;
	uint64 U64 = 0;
	int32 I32 = 0;
	float F = 1.f;
	bool B = false;
	uint32 Packed = 0;
	std::string Text;
	uint8 Raw[2] = {};
	// The && chain runs from left to right, which keeps the reads in the order of the writes. The
	// format carries no field tags, so a different order would misread the bytes.
	ASSERT_TRUE(Reader.ReadUInt8(U8) && Reader.ReadUInt16(U16) && Reader.ReadUInt32(U32) && Reader.ReadUInt64(U64) &&
		Reader.ReadInt32(I32) && Reader.ReadFloat(F) && Reader.ReadBool(B) && Reader.ReadPackedUInt32(Packed) &&
		Reader.ReadString(Text) && Reader.ReadBytes(Raw));
	EXPECT_EQ(U8, 0xFF);
	EXPECT_EQ(U16, 0xFFFF);
	EXPECT_EQ(U32, 0xDEADBEEF);
	EXPECT_EQ(U64, std::numeric_limits<uint64>::max());
	EXPECT_EQ(I32, std::numeric_limits<int32>::min());
	// Negative zero compares equal to zero, so the sign has to be checked separately.
	EXPECT_TRUE(F == 0.f && std::signbit(F));
	EXPECT_TRUE(B);
	EXPECT_EQ(Packed, 16384u);
	EXPECT_EQ(Text, LongText);
	EXPECT_EQ(Raw[0], 9);
	EXPECT_EQ(Raw[1], 8);
	EXPECT_TRUE(Reader.AtEnd());
	EXPECT_FALSE(Reader.IsError());
}

TEST(NetBufferTest, FloatKeepsExactBitsIncludingNaNPayload)
{
	const float NaN = std::bit_cast<float>(0x7FC01234u);
	FNetWriter Writer;
	Writer.WriteFloat(NaN);
	FNetReader Reader(Writer.GetData());
	float Out = 0.f;
	ASSERT_TRUE(Reader.ReadFloat(Out));
	// A NaN is not equal even to itself, so the bits are compared instead of the floats.
	EXPECT_EQ(std::bit_cast<uint32>(Out), 0x7FC01234u);
}

TEST(NetBufferTest, PackedRoundTripsAroundEveryGroupBoundary)
{
	// Shift takes 0, 7, 14, 21 and 28, the points where another byte becomes necessary. At 7 the
	// values are 127, 128 and 129, which need one, two and two bytes.
	for (uint32 Shift = 0; Shift < 32; Shift += 7)
	{
		for (const uint32 Value : {(1u << Shift) - 1, 1u << Shift, (1u << Shift) + 1})
		{
			FNetWriter Writer;
			Writer.WritePackedUInt32(Value);
			FNetReader Reader(Writer.GetData());
			uint32 Out = 0;
			ASSERT_TRUE(Reader.ReadPackedUInt32(Out)) << Value;
			EXPECT_EQ(Out, Value);
			EXPECT_TRUE(Reader.AtEnd()) << Value;
		}
	}
}

// Input that must be refused, with the read to try on it.
struct FMalformedCase
{
	const char* Name;
	FBytes Input;
	std::function<bool(FNetReader&)> Read;
};

// The small readers from here on give each read the same signature for the table. They drop the
// value, since only success or failure matters.
bool ReadU16(FNetReader& R)
{
	uint16 V;
	return R.ReadUInt16(V);
}
bool ReadU32(FNetReader& R)
{
	uint32 V;
	return R.ReadUInt32(V);
}
bool ReadU64(FNetReader& R)
{
	uint64 V;
	return R.ReadUInt64(V);
}
bool ReadF(FNetReader& R)
{
	float V;
	return R.ReadFloat(V);
}
bool ReadB(FNetReader& R)
{
	bool V;
	return R.ReadBool(V);
}
bool ReadPacked(FNetReader& R)
{
	uint32 V;
	return R.ReadPackedUInt32(V);
}
bool ReadStr(FNetReader& R)
{
	std::string V;
	return R.ReadString(V);
}
// The matching row holds a complete five-byte string, so the limit of 4 is the only reason to
// refuse it.
bool ReadStrMax4(FNetReader& R)
{
	std::string V;
	return R.ReadString(V, 4);
}
// Lifts the caller's limit entirely, which leaves the check against the remaining data to refuse a
// huge length.
bool ReadStrUnlimited(FNetReader& R)
{
	std::string V;
	return R.ReadString(V, std::numeric_limits<uint32>::max());
}
bool ReadThreeBytes(FNetReader& R)
{
	uint8 V[3];
	return R.ReadBytes(V);
}

TEST(NetBufferTest, RejectsMalformedInput)
{
	// Packed values are held to one shortest form: 80 00 would decode to zero but is refused
	// because 00 already says it. The fifth byte may carry just four bits, as 28 + 4 = 32, so 0x1F
	// there is too large.
	const std::vector<FMalformedCase> Cases = {
		{"empty u8", {},
			[](FNetReader& R) {
				uint8 V;
				return R.ReadUInt8(V);
			}},
		{"truncated u16", {0x01}, ReadU16},
		{"truncated u32", {0x01, 0x02, 0x03}, ReadU32},
		{"truncated u64", {1, 2, 3, 4, 5, 6, 7}, ReadU64},
		{"truncated float", {0x00, 0x00}, ReadF},
		{"bool 2", {0x02}, ReadB},
		{"bool 0xFF", {0xFF}, ReadB},
		{"varint truncated", {0x80}, ReadPacked},
		{"varint six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, ReadPacked},
		{"varint above 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, ReadPacked},
		{"varint overlong zero", {0x80, 0x00}, ReadPacked},
		{"varint overlong value", {0x81, 0x80, 0x00}, ReadPacked},
		{"string longer than data", {0x05, 'a', 'b'}, ReadStr},
		{"string above caller max", {0x05, 'a', 'b', 'c', 'd', 'e'}, ReadStrMax4},
		// Must fail on the length alone instead of trying to allocate 4 GiB.
		{"hostile string length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}, ReadStrUnlimited},
		{"bytes truncated", {1, 2}, ReadThreeBytes},
	};
	for (const FMalformedCase& Case : Cases)
	{
		FNetReader Reader(Case.Input);
		EXPECT_FALSE(Case.Read(Reader)) << Case.Name;
		EXPECT_TRUE(Reader.IsError()) << Case.Name;
	}
}

TEST(NetBufferTest, DefaultStringLimitIsSixtyFourKiB)
{
	FNetWriter Writer;
	Writer.WriteString(std::string(FNetReader::DefaultMaxStringLength + 1, 'a'));
	std::string Out;
	FNetReader Strict(Writer.GetData());
	EXPECT_FALSE(Strict.ReadString(Out));
	// Needs a new reader, because the failed read has left the first one in its error state.
	FNetReader Relaxed(Writer.GetData());
	EXPECT_TRUE(Relaxed.ReadString(Out, FNetReader::DefaultMaxStringLength + 1));
}

TEST(NetBufferTest, StringAtExactMaximumIsAccepted)
{
	FNetWriter Writer;
	Writer.WriteString("abcd");
	FNetReader Reader(Writer.GetData());
	std::string Out;
	// The limit is inclusive: four characters pass with a maximum of 4.
	EXPECT_TRUE(Reader.ReadString(Out, 4));
	EXPECT_EQ(Out, "abcd");
}

TEST(NetBufferTest, ErrorIsStickyAndLeavesOutputsUntouched)
{
	// 0x02 is not a valid bool, since only 0 and 1 are accepted, while 0x07 is a perfectly good
	// byte.
	const FBytes Input = {0x02, 0x07};
	FNetReader Reader(Input);
	bool bFlag = true;
	EXPECT_FALSE(Reader.ReadBool(bFlag));
	EXPECT_TRUE(bFlag);

	// The next byte is valid on its own, but a broken stream must not be read further.
	uint8 Next = 0x55;
	EXPECT_FALSE(Reader.ReadUInt8(Next));
	EXPECT_EQ(Next, 0x55);
	std::string Text = "keep";
	EXPECT_FALSE(Reader.ReadString(Text));
	EXPECT_EQ(Text, "keep");
	EXPECT_TRUE(Reader.IsError());
}

TEST(NetBufferTest, FailedReadDoesNotConsume)
{
	const FBytes Input = {0x01, 0x02, 0x03};
	FNetReader Reader(Input);
	uint32 Value = 0;
	// Four bytes are wanted and three are there. The read takes none of them, so Remaining still
	// reports 3.
	EXPECT_FALSE(Reader.ReadUInt32(Value));
	EXPECT_EQ(Reader.Remaining(), 3u);
	EXPECT_FALSE(Reader.AtEnd());
}

TEST(NetBufferTest, ResetStartsAFreshMessage)
{
	FNetWriter Writer;
	Writer.WriteUInt32(7);
	Writer.Reset();
	Writer.WriteUInt8(1);
	// Without the reset the buffer would hold five bytes, 07 00 00 00 01. The braces here make a
	// vector with the single element 1, not one of size 1 filled with zero.
	EXPECT_EQ(Writer.GetData(), FBytes{1});
}
} // namespace
