/*
 * Looks up the built-in collision profiles by name and compares the settings found with a table of
 * expected ones. It also pins down that names must match exactly and that a response container
 * tolerates channels beyond its table.
 */
#include "engine/world/collision/CollisionProfile.h"

#include <gtest/gtest.h>

namespace
{
struct FProfileCase
{
	const char* Name;
	ECollisionEnabled::Type Enabled;
	ECollisionChannel ObjectType;
	// One value is enough because the listed profiles answer all channels alike. A profile with
	// mixed responses would not fit this case type.
	ECollisionResponse Every;
	friend void PrintTo(const FProfileCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class CollisionProfileTest : public ::testing::TestWithParam<FProfileCase>
{
};

TEST_P(CollisionProfileTest, YieldsEnabledObjectTypeAndUniformResponses)
{
	const FProfileCase& Case = GetParam();
	const std::optional<FCollisionProfileSettings> Found = FindCollisionProfile(Case.Name);
	ASSERT_TRUE(Found.has_value());
	EXPECT_EQ(Found->Enabled, Case.Enabled);
	EXPECT_EQ(Found->ObjectType, Case.ObjectType);
	for (int Channel = 0; Channel < ECC_MAX; ++Channel)
	{
		EXPECT_EQ(Found->Responses.GetResponse(ECollisionChannel(Channel)), Case.Every) << "channel " << Channel;
	}
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, CollisionProfileTest,
	::testing::Values(FProfileCase{"NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore},
		FProfileCase{"BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block},
		FProfileCase{"BlockAllDynamic", ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block},
		FProfileCase{"OverlapAll", ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap},
		FProfileCase{"OverlapAllDynamic", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap}),
	[](const auto& Info) { return std::string(Info.param.Name); });

TEST(CollisionProfileLookup, UnknownOrMiscasedNamesAreNotFound)
{
	// These cover an empty name, wrong case, a trailing space and an extra letter, so neither
	// trimming nor prefix matching may creep into the lookup.
	for (const char* Name : {"", "blockall", "BlockAll ", "Pawn", "OverlapAllDynamicX"})
	{
		EXPECT_FALSE(FindCollisionProfile(Name).has_value()) << '"' << Name << '"';
	}
}

TEST(CollisionResponseContainer, ChannelsOutsideTheTableAreIgnoredNotWritten)
{
	FCollisionResponseContainer Responses(ECR_Overlap);
	// ECC_MAX is one past the last channel, so both writes must be dropped. Reading there gives
	// Ignore although the container was filled with Overlap, and the last real channel still reads
	// Overlap, so nothing spilled into it.
	Responses.SetResponse(ECollisionChannel(ECC_MAX), ECR_Block);
	Responses.SetResponse(ECollisionChannel(255), ECR_Block);
	EXPECT_EQ(Responses.GetResponse(ECollisionChannel(ECC_MAX)), ECR_Ignore);
	EXPECT_EQ(Responses.GetResponse(ECollisionChannel(ECC_MAX - 1)), ECR_Overlap);
}
}
