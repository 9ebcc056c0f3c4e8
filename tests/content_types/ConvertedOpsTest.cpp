/*
 * Checks the hash, construct, copy and destruct operations of the converted structs. They are
 * reached both through the script struct and through the converted content registry, which OpsOf
 * searches by type name. The raw memory test has to keep a strict order: construct each element,
 * use and copy them, then destruct each one once.
 */
#include "content_types/PhaseStateStruct.h"
#include "content_types/SData_Units.h"
#include "content_types/StateName.h"
#include "engine/object/TextureAsset.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Two textures that differ from the defaults, for values that are not default.
class PhaseStateHash : public testing::Test
{
protected:
	PhaseStateHash()
	{
		Others.Add("/Game/Test/T_Other_A.T_Other_A");
		Others.Add("/Game/Test/T_Other_B.T_Other_B");
		OtherA = Others.Find("/Game/Test/T_Other_A.T_Other_A");
		OtherB = Others.Find("/Game/Test/T_Other_B.T_Other_B");
	}

	static uint32 Hash(const FPhaseStateStruct& Value) { return FPhaseStateStruct::StaticStruct()->Hash(&Value); }

	FTextureRegistry Others;
	UTexture2D* OtherA = nullptr;
	UTexture2D* OtherB = nullptr;
};

const FConvertedStructOps& OpsOf(const char* TypeName)
{
	const FConvertedStructOps* Ops = FConvertedContentRegistry::Get().FindStructOps(FName(TypeName));
	ENGINE_CHECK(Ops != nullptr);
	return *Ops;
}
}

TEST_F(PhaseStateHash, EqualValuesHashAlike)
{
	EXPECT_EQ(Hash(FPhaseStateStruct()), Hash(FPhaseStateStruct()));

	FPhaseStateStruct A, B;
	A.Phase3 = B.Phase3 = OtherA;
	A.Phase5 = B.Phase5 = nullptr;
	EXPECT_EQ(Hash(A), Hash(B));
	// Hashes the same value through the registry's operations, which must agree with the script
	// struct's own hash.
	EXPECT_EQ(OpsOf("PhaseStateStruct").Hash(&A), Hash(B)) << "the deferred operations hash as the type does";
}

TEST_F(PhaseStateHash, DifferentTexturesUsuallyHashApart)
{
	const FPhaseStateStruct Default;
	FPhaseStateStruct Swapped = Default;
	// Holds the same textures as the default in another order, so a hash that ignored the position
	// of a member would fail below.
	std::swap(Swapped.Phase1, Swapped.Phase2);
	FPhaseStateStruct Replaced = Default;
	Replaced.Phase4 = OtherB;
	FPhaseStateStruct Emptied = Default;
	Emptied.Phase1 = nullptr;
	const FTextureRegistry Empty;
	const FPhaseStateStruct AllEmpty(Empty);

	const std::array<uint32, 5> Hashes{Hash(Default), Hash(Swapped), Hash(Replaced), Hash(Emptied), Hash(AllEmpty)};
	for (size_t I = 0; I < Hashes.size(); ++I)
	{
		// Starting at I + 1 compares each pair once, ten pairs for five hashes, and never a hash
		// with itself.
		for (size_t J = I + 1; J < Hashes.size(); ++J)
		{
			EXPECT_NE(Hashes[I], Hashes[J]) << I << " and " << J;
		}
	}
}

TEST(ConvertedOps, OnlyThePhaseStateHasAHash)
{
	EXPECT_TRUE(FPhaseStateStruct::StaticStruct()->HasHash());
	EXPECT_FALSE(FSData_Units::StaticStruct()->HasHash());
	EXPECT_FALSE(FStateName::StaticStruct()->HasHash());
	EXPECT_FALSE(OpsOf("SData_Units").HasHash());
	EXPECT_FALSE(OpsOf("StateName").HasHash());
}

TEST(ConvertedOps, ConstructCopiesARunAndDestructsThroughTheDeferredOperations)
{
	const FConvertedStructOps& Ops = OpsOf("StateName");
	// Plain aligned bytes run no constructors, so nothing in either buffer may be read as a struct
	// before Construct has been called on it.
	alignas(FStateName) unsigned char Source[3 * sizeof(FStateName)];
	alignas(FStateName) unsigned char Dest[3 * sizeof(FStateName)];
	for (int32 I = 0; I < 3; ++I)
	{
		Ops.Construct(Source + I * sizeof(FStateName));
		Ops.Construct(Dest + I * sizeof(FStateName));
	}
	FStateName* From = reinterpret_cast<FStateName*>(Source);
	FStateName* To = reinterpret_cast<FStateName*>(Dest);
	EXPECT_EQ(From[2].Phase4Name.ToString(), "Construct") << "construction sets the defaults";
	// Changing just the middle element shows that the run is copied element by element, not by
	// repeating the first.
	From[1].Phase2Name = FText::FromString("Wrecking");

	Ops.CopyRun(Dest, Source, 3);
	for (int32 I = 0; I < 3; ++I)
	{
		EXPECT_TRUE(To[I].Phase1Name.IdenticalTo(From[I].Phase1Name)) << I;
		EXPECT_TRUE(To[I].Phase2Name.IdenticalTo(From[I].Phase2Name)) << I;
		EXPECT_TRUE(To[I].Phase5Name.IdenticalTo(From[I].Phase5Name)) << I;
	}
	EXPECT_EQ(To[1].Phase2Name.ToString(), "Wrecking");

	// The byte arrays do not destroy the structs in them, so each of the six is destructed by
	// hand, exactly once.
	for (int32 I = 0; I < 3; ++I)
	{
		Ops.Destruct(Source + I * sizeof(FStateName));
		Ops.Destruct(Dest + I * sizeof(FStateName));
	}
}

TEST(ConvertedOps, CopyingAnEmptyRunTouchesNothing)
{
	const FConvertedStructOps& Ops = OpsOf("SData_Units");
	FSData_Units Source, Dest;
	Source.maintance_cost = 7;
	Ops.CopyRun(&Dest, &Source, 0);
	// A negative count behaves like zero. Dest keeps its default of 0 until the call with a count
	// of 1 copies the 7.
	Ops.CopyRun(&Dest, &Source, -1);
	EXPECT_EQ(Dest.maintance_cost, 0);
	Ops.CopyRun(&Dest, &Source, 1);
	EXPECT_EQ(Dest.maintance_cost, 7);
}
