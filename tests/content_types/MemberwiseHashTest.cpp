/*
 * Checks that hashing a record member by member agrees with equality: equal values hash alike, and
 * a change to one member changes the hash. The records describe their fields through
 * DescribeStruct, and HashRecordMembers takes that description with an untyped pointer to the
 * value, so the two must belong to the same type. The fixture fills a Base with non-default
 * values, and the tests copy it, alter the copy and compare hashes. CanHashRecordMembers tells
 * beforehand whether a record's fields permit this.
 */
#include "engine/object/MemberwiseHash.h"
#include "engine/object/StructBuilder.h"
#include "engine/object/TextureAsset.h"

#include <gtest/gtest.h>

namespace
{
struct FHashedRecord
{
	DECLARE_STRUCT(FHashedRecord)
	bool bFlag = false;
	int32 Count = 0;
	float Scale = 0.0f;
	FName Tag;
	FString Label;
	FVector Offset;
	UTexture2D* Image = nullptr;
};
IMPLEMENT_STRUCT(FHashedRecord, "/Script/ContentTypesTest")

void FHashedRecord::DescribeStruct(TStructBuilder<FHashedRecord>& Struct)
{
	Struct.Property("bFlag", &FHashedRecord::bFlag)
		.Property("Count", &FHashedRecord::Count)
		.Property("Scale", &FHashedRecord::Scale)
		.Property("Tag", &FHashedRecord::Tag)
		.Property("Label", &FHashedRecord::Label)
		.Property("Offset", &FHashedRecord::Offset)
		.Property("Image", &FHashedRecord::Image);
}

struct FNestingRecord
{
	DECLARE_STRUCT(FNestingRecord)
	FHashedRecord Inner;
	int32 Extra = 0;
};
IMPLEMENT_STRUCT(FNestingRecord, "/Script/ContentTypesTest")

void FNestingRecord::DescribeStruct(TStructBuilder<FNestingRecord>& Struct)
{
	Struct.Property("Inner", &FNestingRecord::Inner).Property("Extra", &FNestingRecord::Extra);
}

// Count is of a kind that FHashedRecord also has, so the FText alone is what makes
// CanHashRecordMembers refuse this record.
struct FTextRecord
{
	DECLARE_STRUCT(FTextRecord)
	int32 Count = 0;
	FText Caption;
};
IMPLEMENT_STRUCT(FTextRecord, "/Script/ContentTypesTest")

void FTextRecord::DescribeStruct(TStructBuilder<FTextRecord>& Struct)
{
	Struct.Property("Count", &FTextRecord::Count).Property("Caption", &FTextRecord::Caption);
}

uint32 HashOf(const FHashedRecord& Value)
{
	return HashRecordMembers(FHashedRecord::StaticStruct(), &Value);
}

class MemberwiseHash : public testing::Test
{
protected:
	MemberwiseHash()
	{
		// Both textures go in before the Find below, because the first lookup closes a registry to
		// further Add calls.
		Textures.Add("/Game/Test/T_A.T_A");
		Textures.Add("/Game/Test/T_B.T_B");
		Base.bFlag = true;
		Base.Count = 3;
		Base.Scale = 1.5f;
		Base.Tag = FName("Hunter");
		Base.Label = "Bomber";
		Base.Offset = FVector(1.0f, 2.0f, 3.0f);
		Base.Image = Textures.Find("/Game/Test/T_A.T_A");
	}

	FTextureRegistry Textures;
	FHashedRecord Base;
};
}

TEST_F(MemberwiseHash, EqualValuesHashAlikeWhateverTheirStorage)
{
	FHashedRecord Copy = Base;
	// Joining two pieces builds the same text as a separate string, so a hash of the string's
	// address instead of its characters would differ here.
	Copy.Label = FString("Bom") + "ber";
	EXPECT_EQ(HashOf(Copy), HashOf(Base));

	FHashedRecord Zero, NegativeZero;
	// The two zeros differ in their sign bit, so hashing the raw bits of a float would split
	// values that compare equal.
	NegativeZero.Scale = -0.0f;
	EXPECT_EQ(HashOf(Zero), HashOf(NegativeZero)) << "0.0 and -0.0 are equal";
}

TEST_F(MemberwiseHash, EachMemberTakesPart)
{
	using FChange = void (*)(FHashedRecord&, UTexture2D*);
	// Each entry changes one thing in a fresh copy of Base. The lambdas capture nothing, which
	// lets them convert to plain function pointers, so the second texture has to come in as an
	// argument.
	const FChange Changes[] = {
		[](FHashedRecord& R, UTexture2D*) { R.bFlag = false; },
		[](FHashedRecord& R, UTexture2D*) { R.Count = 4; },
		[](FHashedRecord& R, UTexture2D*) { R.Scale = 1.25f; },
		[](FHashedRecord& R, UTexture2D*) { R.Tag = FName("Scout"); },
		[](FHashedRecord& R, UTexture2D*) { R.Label = "Bomber2"; },
		[](FHashedRecord& R, UTexture2D*) { R.Offset.Z = 4.0f; },
		[](FHashedRecord& R, UTexture2D* Other) { R.Image = Other; },
		[](FHashedRecord& R, UTexture2D*) { R.Image = nullptr; },
	};
	UTexture2D* Other = Textures.Find("/Game/Test/T_B.T_B");
	for (size_t I = 0; I < std::size(Changes); ++I)
	{
		FHashedRecord Changed = Base;
		Changes[I](Changed, Other);
		// Unequal values may in principle share a 32-bit hash, so this holds for these fixed
		// values and is no general promise.
		EXPECT_NE(HashOf(Changed), HashOf(Base)) << "change " << I;
	}
}

TEST_F(MemberwiseHash, NestedRecordsHashThroughTheirMembers)
{
	ASSERT_TRUE(CanHashRecordMembers(FNestingRecord::StaticStruct()));
	FNestingRecord A, B;
	A.Inner = B.Inner = Base;
	EXPECT_EQ(
		HashRecordMembers(FNestingRecord::StaticStruct(), &A), HashRecordMembers(FNestingRecord::StaticStruct(), &B));
	B.Inner.Count = 9;
	EXPECT_NE(
		HashRecordMembers(FNestingRecord::StaticStruct(), &A), HashRecordMembers(FNestingRecord::StaticStruct(), &B));
}

TEST(MemberwiseHashSupport, RecordsWithTextsHaveNoMemberwiseHash)
{
	EXPECT_TRUE(CanHashRecordMembers(FHashedRecord::StaticStruct()));
	EXPECT_FALSE(CanHashRecordMembers(FTextRecord::StaticStruct()));
}
