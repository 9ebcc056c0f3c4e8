/*
 * Checks the default values of the converted structs: their texts with namespace and key, their
 * numbers and their textures. The structs are built either by the plain constructor or from a
 * texture registry passed in, and the second form shows what happens when textures are missing. A
 * last test checks that copying and assigning keep the same texts and icon.
 */
#include "content_types/PhaseStateStruct.h"
#include "content_types/SData_Units.h"
#include "content_types/StateName.h"
#include "engine/object/TextureAsset.h"

#include <gtest/gtest.h>

namespace
{
struct FExpectedText
{
	FString Namespace;
	FString Key;
	FString Source;
};

// Compares the identity of a text as well as its words, so a text with the right words under
// another key fails.
void ExpectText(const FText& Actual, const FExpectedText& Expected)
{
	EXPECT_EQ(Actual.GetNamespace(), Expected.Namespace);
	EXPECT_EQ(Actual.GetKey(), Expected.Key);
	EXPECT_EQ(Actual.ToString(), Expected.Source);
}

// The order is that of the phases: index 0 belongs to Phase1 and index 4 to Phase5.
const char* const TimerPaths[] = {
	"/Game/Widgets/Assets/Timer/T_Circle_6_1.T_Circle_6_1",
	"/Game/Widgets/Assets/Timer/T_Circle_6_2.T_Circle_6_2",
	"/Game/Widgets/Assets/Timer/T_Circle_6_3.T_Circle_6_3",
	"/Game/Widgets/Assets/Timer/T_Circle_6_4.T_Circle_6_4",
	"/Game/Widgets/Assets/Timer/T_Circle_6_5.T_Circle_6_5",
};
const char* const LoadingScreenPath = "/Game/Art/LoadingScreen/LadebildschirmImage.LadebildschirmImage";

// Puts the five members into a list so that tests can compare them with TimerPaths by index.
std::vector<UTexture2D*> PhaseTextures(const FPhaseStateStruct& Value)
{
	return {Value.Phase1, Value.Phase2, Value.Phase3, Value.Phase4, Value.Phase5};
}
}

TEST(ConvertedDefaults, StateNameHoldsThePhaseNamesInOrder)
{
	const FStateName Names;
	const FString Namespace = "[C4963E53425A3533602108A860B01965]";
	ExpectText(Names.Phase1Name, {Namespace, "285885B34D43B7A365ABD58CD232A1E7", "Administration"});
	ExpectText(Names.Phase2Name, {Namespace, "46E1070A40B87584F4ADB7A202DFBF78", "Destruction"});
	ExpectText(Names.Phase3Name, {Namespace, "54F1C62B4D544189794EAAA66AA9C87B", "Move"});
	ExpectText(Names.Phase4Name, {Namespace, "6C99366343A7E1819F26F2BEB737A633", "Construct"});
	ExpectText(Names.Phase5Name, {Namespace, "606F07CB41A845161DD07D9A24644890", "Discover"});
}

TEST(ConvertedDefaults, UnitDataHasItsNameNoCostNoHitPointsAndTheLoadingScreenIcon)
{
	const FSData_Units Unit;
	ExpectText(Unit.Unit_name, {"[F52B1D8D4DF94988485B8BBC2DDC4F65]", "4E6E7DF14F72043C19937894ED78E295", "Unit_name"});
	EXPECT_EQ(Unit.maintance_cost, 0);
	EXPECT_EQ(Unit.hitpoints, 0.0f);
	ASSERT_NE(Unit.Icon, nullptr);
	EXPECT_EQ(Unit.Icon->GetPathName(), LoadingScreenPath);
}

TEST(ConvertedDefaults, PhaseStateHoldsTheFiveTimerTexturesInOrder)
{
	const std::vector<UTexture2D*> Textures = PhaseTextures(FPhaseStateStruct());
	ASSERT_EQ(Textures.size(), std::size(TimerPaths));
	for (size_t I = 0; I < Textures.size(); ++I)
	{
		ASSERT_NE(Textures[I], nullptr) << TimerPaths[I];
		EXPECT_EQ(Textures[I]->GetPathName(), TimerPaths[I]);
		// Compares pointers, so a second texture object with the same path would fail.
		EXPECT_EQ(Textures[I], FindOrLoadTexture(TimerPaths[I])) << "defaults are the content's own objects";
	}
}

TEST(ConvertedDefaults, TexturesTheContentLacksLeaveTheirMembersEmpty)
{
	FTextureRegistry Partial;
	// Just the second and fourth textures are registered, so Phase2 and Phase4 are set and the
	// other three stay null.
	ASSERT_TRUE(Partial.Add(TimerPaths[1]));
	ASSERT_TRUE(Partial.Add(TimerPaths[3]));

	const std::vector<UTexture2D*> Textures = PhaseTextures(FPhaseStateStruct(Partial));
	EXPECT_EQ(Textures[0], nullptr);
	EXPECT_EQ(Textures[1], Partial.Find(TimerPaths[1]));
	EXPECT_EQ(Textures[2], nullptr);
	EXPECT_EQ(Textures[3], Partial.Find(TimerPaths[3]));
	EXPECT_EQ(Textures[4], nullptr);

	const FTextureRegistry Empty;
	const FSData_Units Unit(Empty);
	EXPECT_EQ(Unit.Icon, nullptr);
	EXPECT_EQ(Unit.Unit_name.ToString(), "Unit_name") << "a missing icon leaves the other defaults alone";
}

TEST(ConvertedDefaults, CopiesShareTheirTexts)
{
	const FStateName Names;
	const FStateName NamesCopy = Names;
	FStateName Assigned;
	Assigned = Names;
	// The cast gives both list entries the same pointer type, since one object is const and the
	// other is not. The loop then covers copy construction and assignment alike.
	for (const FStateName* Copy : {&NamesCopy, static_cast<const FStateName*>(&Assigned)})
	{
		EXPECT_TRUE(Copy->Phase1Name.IdenticalTo(Names.Phase1Name));
		EXPECT_TRUE(Copy->Phase3Name.IdenticalTo(Names.Phase3Name));
		EXPECT_TRUE(Copy->Phase5Name.IdenticalTo(Names.Phase5Name));
	}

	const FSData_Units Unit;
	const FSData_Units UnitCopy = Unit;
	EXPECT_TRUE(UnitCopy.Unit_name.IdenticalTo(Unit.Unit_name));
	EXPECT_EQ(UnitCopy.Icon, Unit.Icon);
}
