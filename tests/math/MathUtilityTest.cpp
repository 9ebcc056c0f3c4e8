/*
 * Fixes the edge behaviour of the FMath helpers: rounding direction, saturation, clamped
 * trigonometry, tolerances and division by zero. Float-to-int conversions run from a table that
 * states all three roundings for each input.
 */
#include "ParamName.h"

#include "engine/math/MathUtility.h"

#include <gtest/gtest.h>

#include <limits>

struct FToIntCase
{
	float Value;
	int32 Trunc;
	int32 Floor;
	int32 Round;
	friend void PrintTo(const FToIntCase& Case, std::ostream* Out) { *Out << Case.Value; }
};

class MathToInt : public ::testing::TestWithParam<FToIntCase>
{
};

TEST_P(MathToInt, RoundsTheStatedWay)
{
	const FToIntCase& Case = GetParam();
	EXPECT_EQ(FMath::TruncToInt(Case.Value), Case.Trunc);
	EXPECT_EQ(FMath::FloorToInt(Case.Value), Case.Floor);
	EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Round);
}

// Namespace-scope constexpr has internal linkage, so another test source can define the same
// names.
constexpr int32 MaxInt = std::numeric_limits<int32>::max();
constexpr int32 MinInt = std::numeric_limits<int32>::min();

// Halves round up toward positive infinity: 2.5 gives 3 but -2.5 gives -2. Values beyond int32
// saturate and NaN gives 0, where a plain cast would be undefined behaviour.
INSTANTIATE_TEST_SUITE_P(Cases, MathToInt,
	::testing::Values(FToIntCase{2.7f, 2, 2, 3}, FToIntCase{-2.7f, -2, -3, -3}, FToIntCase{2.5f, 2, 2, 3},
		FToIntCase{-2.5f, -2, -3, -2}, FToIntCase{-0.5f, 0, -1, 0}, FToIntCase{0.f, 0, 0, 0},
		FToIntCase{3e9f, MaxInt, MaxInt, MaxInt}, FToIntCase{-3e9f, MinInt, MinInt, MinInt},
		FToIntCase{std::numeric_limits<float>::infinity(), MaxInt, MaxInt, MaxInt},
		FToIntCase{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}),
	FPrintedParamName());

TEST(Math, ClampMinMaxAbs)
{
	EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
	EXPECT_EQ(FMath::Clamp(-1.f, 0.f, 1.f), 0.f);
	EXPECT_EQ(FMath::Clamp(0.25f, 0.f, 1.f), 0.25f);
	EXPECT_EQ(FMath::Min(-2, 7), -2);
	EXPECT_EQ(FMath::Max(-2.f, 7.f), 7.f);
	EXPECT_EQ(FMath::Abs(-3.5f), 3.5f);
	EXPECT_EQ(FMath::Square(-4), 16);
}

// The standard acos and asin return NaN outside -1..1, so the input has to be clamped first.
TEST(Math, InverseTrigAcceptsSlightOvershoot)
{
	// Dot products of unit vectors can land just past 1.
	EXPECT_FLOAT_EQ(FMath::Acos(1.0000001f), 0.f);
	EXPECT_FLOAT_EQ(FMath::Asin(-1.0000001f), -HALF_PI);
}

TEST(Math, AngleConversionAndTolerance)
{
	EXPECT_FLOAT_EQ(FMath::RadiansToDegrees(PI), 180.f);
	EXPECT_FLOAT_EQ(FMath::DegreesToRadians(90.f), HALF_PI);
	// The default tolerance lies between 5e-9 and 5e-8, far tighter than KINDA_SMALL_NUMBER.
	EXPECT_TRUE(FMath::IsNearlyZero(5e-9f));
	EXPECT_FALSE(FMath::IsNearlyZero(5e-8f));
	EXPECT_TRUE(FMath::IsNearlyEqual(1.f, 1.00005f, KINDA_SMALL_NUMBER));
	EXPECT_EQ(FMath::Fmod(7.5f, 2.f), 1.5f);
	// A zero divisor gives 0, unlike std::fmod, which gives NaN.
	EXPECT_EQ(FMath::Fmod(7.5f, 0.f), 0.f);
}
