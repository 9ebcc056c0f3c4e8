/*
 * Checks FVector's operators, lengths, normalisation, tolerant comparison, conversion to a rotator
 * and text output. Exact equality is used where the arithmetic is exact in float, and
 * EXPECT_MATH_NEAR where roots or trigonometry round.
 */
#include "MathTestHelpers.h"

#include "engine/math/Vector.h"

#include <sstream>

TEST(Vector, CrossProductFollowsAxisOrder)
{
	EXPECT_EQ(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
	EXPECT_EQ(FVector::RightVector ^ FVector::UpVector, FVector::ForwardVector);
	EXPECT_EQ(FVector::UpVector ^ FVector::ForwardVector, FVector::RightVector);
	// X is 2*6 - 3*5 = -3, Y is 3*4 - 1*6 = 6 and Z is 1*5 - 2*4 = -3.
	EXPECT_EQ(FVector::CrossProduct(FVector(1, 2, 3), FVector(4, 5, 6)), FVector(-3, 6, -3));
	EXPECT_FLOAT_EQ(FVector::DotProduct(FVector(1, 2, 3), FVector(4, 5, 6)), 32.f);
}

TEST(Vector, ArithmeticIsComponentwise)
{
	const FVector A(1, 2, 3);
	const FVector B(2, 4, 8);
	// Between vectors * multiplies component by component; the dot product is | and the cross
	// product is ^.
	EXPECT_EQ(A * B, FVector(2, 8, 24));
	EXPECT_EQ(B / A, FVector(2, 2, 8.f / 3.f));
	EXPECT_EQ(2.f * A, A * 2.f);
	EXPECT_EQ(A + 1.f, FVector(2, 3, 4));
	EXPECT_EQ(-A, FVector(-1, -2, -3));
	FVector C = A;
	C += B;
	C -= A;
	EXPECT_EQ(C, B);
}

TEST(Vector, SizesAndDistances)
{
	const FVector V(3, 4, 12);
	EXPECT_FLOAT_EQ(V.Size(), 13.f);
	EXPECT_FLOAT_EQ(V.SizeSquared(), 169.f);
	EXPECT_FLOAT_EQ(V.Size2D(), 5.f);
	EXPECT_FLOAT_EQ(FVector::Dist(FVector(1, 1, 1), FVector(4, 5, 13)), 13.f);
}

TEST(Vector, GetSafeNormalOfTinyVectorIsZero)
{
	// A length of 1e-5 counts as too short to have a direction, while 1e-3 below still normalises.
	EXPECT_EQ(FVector(1e-5f, 0, 0).GetSafeNormal(), FVector::ZeroVector);
	EXPECT_EQ(FVector::ZeroVector.GetSafeNormal(), FVector::ZeroVector);
	EXPECT_MATH_NEAR(FVector(0.6f, 0.8f, 0), FVector(3, 4, 0).GetSafeNormal(), 1e-6f);
	EXPECT_MATH_NEAR(FVector(1, 0, 0), FVector(1e-3f, 0, 0).GetSafeNormal(), 1e-6f);
}

// Unlike GetSafeNormal, Normalize keeps a short vector as it is and returns false, so callers must
// check the result before relying on unit length.
TEST(Vector, NormalizeLeavesTinyVectorUntouched)
{
	FVector Tiny(1e-5f, 0, 0);
	EXPECT_FALSE(Tiny.Normalize());
	EXPECT_EQ(Tiny, FVector(1e-5f, 0, 0));

	FVector Long(0, 0, -7);
	EXPECT_TRUE(Long.Normalize());
	EXPECT_EQ(Long, FVector(0, 0, -1));
}

TEST(Vector, NearlyZeroAndEqualsUseTolerancePerComponent)
{
	// The default tolerance lies between 5e-5 and 2e-4; IsZero below has none, so even 1e-30 fails
	// it.
	EXPECT_TRUE(FVector(5e-5f, -5e-5f, 0).IsNearlyZero());
	EXPECT_FALSE(FVector(0, 0, 2e-4f).IsNearlyZero());
	EXPECT_TRUE(FVector(1, 2, 3).Equals(FVector(1.00005f, 2, 3)));
	EXPECT_FALSE(FVector(1, 2, 3).Equals(FVector(1, 2, 3.001f)));
	EXPECT_FALSE(FVector(1e-30f, 0, 0).IsZero());
}

TEST(Vector, RotationPointsAlongTheVector)
{
	EXPECT_MATH_NEAR(FRotator(0, 90, 0), FVector(0, 5, 0).Rotation(), 1e-4f);
	EXPECT_MATH_NEAR(FRotator(45, 0, 0), FVector(1, 0, 1).Rotation(), 1e-4f);
	// Straight down has no heading of its own, and the yaw is expected to be 0.
	EXPECT_MATH_NEAR(FRotator(-90, 0, 0), FVector(0, 0, -2).Rotation(), 1e-4f);
	const FVector Direction(-3, 2, 1.5f);
	// A rotator stores no length, so only the unit direction survives the round trip.
	EXPECT_MATH_NEAR(Direction.GetSafeNormal(), Direction.Rotation().Vector(), 1e-5f);
}

TEST(Vector, ToStringAndStreamUseThreeDecimals)
{
	const FVector V(1.f, -2.5f, 1234.56789f);
	EXPECT_EQ(V.ToString(), "X=1.000 Y=-2.500 Z=1234.568");
	std::ostringstream Out;
	Out << V;
	EXPECT_EQ(Out.str(), V.ToString());
	// Each of these values needs 39 digits before the decimal point, so the text is far longer
	// than usual and must still be produced.
	EXPECT_FALSE(FVector(3.4e38f, -3.4e38f, 3.4e38f).ToString().empty());
}
