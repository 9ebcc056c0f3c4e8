/*
 * Fixes the conventions of FRotator: the angle ranges, which way each positive turn moves the
 * axes, and how equality treats whole turns. The frame and round-trip tests run over the shared
 * sample rotators, so they also cover mixed angles near the pitch limits.
 */
#include "MathTestHelpers.h"
#include "ParamName.h"

#include "engine/math/Rotator.h"

struct FAxisCase
{
	float Input;
	float Normalized;
	float Clamped;
	friend void PrintTo(const FAxisCase& Case, std::ostream* Out) { *Out << Case.Input; }
};

class RotatorAxis : public ::testing::TestWithParam<FAxisCase>
{
};

TEST_P(RotatorAxis, NormalizeAndClampRanges)
{
	const FAxisCase& Case = GetParam();
	EXPECT_FLOAT_EQ(FRotator::NormalizeAxis(Case.Input), Case.Normalized);
	EXPECT_FLOAT_EQ(FRotator::ClampAxis(Case.Input), Case.Clamped);
}

// NormalizeAxis yields values above -180 up to 180, so -180 becomes 180; ClampAxis yields 0 up to
// but not including 360. For -1e-6, adding 360 rounds to exactly 360 in float, which must still
// come out as 0.
INSTANTIATE_TEST_SUITE_P(Edges, RotatorAxis,
	::testing::Values(FAxisCase{0.f, 0.f, 0.f}, FAxisCase{180.f, 180.f, 180.f}, FAxisCase{-180.f, 180.f, 180.f},
		FAxisCase{180.5f, -179.5f, 180.5f}, FAxisCase{-179.5f, -179.5f, 180.5f}, FAxisCase{360.f, 0.f, 0.f},
		FAxisCase{-360.f, 0.f, 0.f}, FAxisCase{540.f, 180.f, 180.f}, FAxisCase{-90.f, -90.f, 270.f},
		FAxisCase{725.f, 5.f, 5.f}, FAxisCase{-1e-6f, 0.f, 0.f}),
	FPrintedParamName());

TEST(Rotator, AxesOfSimpleTurns)
{
	EXPECT_MATH_NEAR(FVector(0, 1, 0), FRotator(0, 90, 0).Vector(), 1e-6f);
	EXPECT_MATH_NEAR(FVector(0, 0, 1), FRotator(90, 0, 0).Vector(), 1e-6f);
	EXPECT_MATH_NEAR(FVector(-1, 0, 0), FRotator(0, 90, 0).GetAxisY(), 1e-6f);
	// Banking right drops the right wing.
	EXPECT_MATH_NEAR(FVector(0, 0, -1), FRotator(0, 0, 90).GetAxisY(), 1e-6f);
	EXPECT_MATH_NEAR(FVector(0, 1, 0), FRotator(0, 0, 90).GetAxisZ(), 1e-6f);
}

TEST(Rotator, AxesFormRightOrderedOrthonormalFrame)
{
	for (const FRotator& R : SampleRotators)
	{
		const FVector X = R.GetAxisX();
		const FVector Y = R.GetAxisY();
		const FVector Z = R.GetAxisZ();
		EXPECT_NEAR(X.Size(), 1.f, 1e-5f) << R;
		EXPECT_NEAR(Y.Size(), 1.f, 1e-5f) << R;
		EXPECT_NEAR(X | Y, 0.f, 1e-5f) << R;
		EXPECT_NEAR(Y | Z, 0.f, 1e-5f) << R;
		// The cross product also fixes the handedness; lengths and right angles alone would accept
		// a mirrored frame.
		EXPECT_MATH_NEAR(Z, X ^ Y, 1e-5f);
	}
}

TEST(Rotator, UnrotateUndoesRotate)
{
	const FVector V(12.f, -3.f, 7.5f);
	for (const FRotator& R : SampleRotators)
	{
		EXPECT_MATH_NEAR(V, R.UnrotateVector(R.RotateVector(V)), 1e-4f);
		// Rotation must preserve length, which the round trip alone would not prove.
		EXPECT_NEAR(R.RotateVector(V).Size(), V.Size(), 1e-4f) << R;
	}
}

TEST(Rotator, EqualsComparesModulo360)
{
	EXPECT_TRUE(FRotator(0, 180, 0).Equals(FRotator(0, -180, 0)));
	EXPECT_TRUE(FRotator(10, 370, -5).Equals(FRotator(10, 10, 355)));
	EXPECT_FALSE(FRotator(0, 0, 0).Equals(FRotator(0, 0.01f, 0)));
	EXPECT_TRUE(FRotator(0, 360, -720).IsNearlyZero());
	// IsZero ignores whole turns too, while == compares the raw angles, so 360 differs from 0
	// there.
	EXPECT_TRUE(FRotator(0, 360, -720).IsZero());
	EXPECT_FALSE(FRotator(0, 360, -720) == FRotator::ZeroRotator);
}

TEST(Rotator, GetNormalizedMapsEachAxis)
{
	// One whole turn is taken off or added as needed: 190 - 360 = -170 and -190 + 360 = 170.
	EXPECT_EQ(FRotator(190, -190, 720).GetNormalized(), FRotator(-170, 170, 0));
	FRotator R(-540, 45, 359);
	R.Normalize();
	EXPECT_EQ(R, FRotator(180, 45, -1));
}
