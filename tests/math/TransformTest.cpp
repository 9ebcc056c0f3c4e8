/*
 * Checks that FTransform scales, then rotates, then translates, and that inverses, products and
 * relative transforms keep to that order. The two shared transforms both turn by 90 degrees, so
 * the expected positions can be worked out by hand.
 */
#include "MathTestHelpers.h"

#include "engine/math/Transform.h"

namespace
{
const FTransform Parent(FRotator(0, 90, 0), FVector(100, 0, 0), FVector(2, 2, 2));
const FTransform Child(FRotator(0, 90, 0), FVector(10, 0, 5));
} // namespace

TEST(Transform, DefaultIsIdentity)
{
	const FTransform T;
	EXPECT_EQ(T.Rotation, FQuat::Identity);
	EXPECT_EQ(T.Scale3D, FVector(1, 1, 1));
	EXPECT_EQ(T.TransformPosition(FVector(1, 2, 3)), FVector(1, 2, 3));
}

TEST(Transform, PositionIsScaledThenRotatedThenTranslated)
{
	// (10, 0, 5) doubles to (20, 0, 10), the yaw turns it to (0, 20, 10), and the translation adds
	// 100 to X. TransformVector leaves out that last step.
	EXPECT_MATH_NEAR(FVector(100, 20, 10), Parent.TransformPosition(FVector(10, 0, 5)), 1e-4f);
	EXPECT_MATH_NEAR(FVector(0, 20, 10), Parent.TransformVector(FVector(10, 0, 5)), 1e-4f);
}

TEST(Transform, InverseTransformsUndoForwardOnes)
{
	const FTransform T(FRotator(20, -35, 50), FVector(-4, 8, 15), FVector(1, 2, 0.5f));
	const FVector V(3, -7, 11);
	EXPECT_MATH_NEAR(V, T.InverseTransformPosition(T.TransformPosition(V)), 1e-4f);
	EXPECT_MATH_NEAR(V, T.InverseTransformVector(T.TransformVector(V)), 1e-4f);
}

TEST(Transform, InverseOfZeroScaleStaysFinite)
{
	const FTransform Flat(FQuat::Identity, FVector(), FVector(1, 0, 1));
	// The inverse of a zero scale counts as 0, so Y collapses to 0 instead of becoming infinite.
	EXPECT_EQ(Flat.InverseTransformVector(FVector(1, 1, 1)), FVector(1, 0, 1));
}

// The left operand applies first, the opposite of FQuat's product. The yaws add up to 180 and the
// scales multiply to 2.
TEST(Transform, ChildTimesParentPlacesChildInParentSpace)
{
	const FTransform World = Child * Parent;
	EXPECT_MATH_NEAR(Parent.TransformPosition(Child.Translation), World.GetLocation(), 1e-4f);
	EXPECT_MATH_NEAR(FRotator(0, 180, 0), World.Rotator(), 1e-3f);
	EXPECT_MATH_NEAR(FVector(2, 2, 2), World.GetScale3D(), 1e-6f);

	const FVector Local(1, 2, 3);
	EXPECT_MATH_NEAR(Parent.TransformPosition(Child.TransformPosition(Local)), World.TransformPosition(Local), 1e-3f);
}

TEST(Transform, RelativeTransformRoundTrips)
{
	const FTransform Other(FRotator(15, 200, -40), FVector(50, -20, 3), FVector(1.5f, 1.5f, 1.5f));
	const FTransform Self(FRotator(-30, 10, 80), FVector(-7, 9, 120), FVector(3, 3, 3));
	const FTransform Relative = Self.GetRelativeTransform(Other);
	EXPECT_MATH_NEAR(Self, Relative * Other, 1e-3f);
	// Relative scale is a quotient: 3 / 1.5 = 2.
	EXPECT_MATH_NEAR(FVector(2, 2, 2), Relative.GetScale3D(), 1e-5f);
}

TEST(Transform, InverseComposesToIdentity)
{
	// The scale is uniform because a scale-rotate-translate transform cannot in general hold a
	// product of rotated non-uniform scales.
	const FTransform T(FRotator(5, 60, -25), FVector(1, 2, 3), FVector(2, 2, 2));
	EXPECT_MATH_NEAR(FTransform::Identity, T * T.Inverse(), 1e-4f);
}

TEST(Transform, SettersReplaceParts)
{
	FTransform T;
	T.SetLocation(FVector(1, 2, 3));
	T.SetRotation(FRotator(0, 90, 0).Quaternion());
	T.SetScale3D(FVector(4, 4, 4));
	// X scales to 4, turns onto Y, and then (1, 2, 3) is added: (1, 6, 3).
	EXPECT_MATH_NEAR(FVector(1, 6, 3), T.TransformPosition(FVector(1, 0, 0)), 1e-5f);
}
