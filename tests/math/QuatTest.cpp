/*
 * Checks quaternions against the rotator maths, which serves as the reference: both must turn the
 * same vector the same way. Other tests cover conversion back to angles, composition order,
 * inversion, sign and normalisation.
 */
#include "MathTestHelpers.h"

#include "engine/math/Quat.h"

namespace
{
// Three different non-zero components, so a swapped axis or a flipped sign shows up in the result.
const FVector Probe(3.f, -1.5f, 2.f);

// Two rotations are the same when they move every axis the same way.
void ExpectSameRotation(const FQuat& Expected, const FQuat& Actual)
{
	EXPECT_MATH_NEAR(Expected.GetAxisX(), Actual.GetAxisX(), 1e-4f);
	EXPECT_MATH_NEAR(Expected.GetAxisY(), Actual.GetAxisY(), 1e-4f);
	EXPECT_MATH_NEAR(Expected.GetAxisZ(), Actual.GetAxisZ(), 1e-4f);
}
} // namespace

// A default quaternion is no usable rotation; code that wants "no turn" must ask for Identity.
TEST(Quat, DefaultIsAllZeroNotIdentity)
{
	const FQuat Q;
	EXPECT_EQ(Q, FQuat(0, 0, 0, 0));
	EXPECT_NE(Q, FQuat::Identity);
}

TEST(Quat, RotatesLikeTheRotatorMatrix)
{
	for (const FRotator& R : SampleRotators)
	{
		const FQuat Q = R.Quaternion();
		EXPECT_NEAR(Q.Size(), 1.f, 1e-5f) << R;
		EXPECT_MATH_NEAR(R.RotateVector(Probe), Q.RotateVector(Probe), 1e-4f);
		EXPECT_MATH_NEAR(R.UnrotateVector(Probe), Q.UnrotateVector(Probe), 1e-4f);
		EXPECT_MATH_NEAR(R.GetAxisY(), Q.GetAxisY(), 1e-5f);
	}
}

TEST(Quat, RotatorRoundTrip)
{
	for (const FRotator& R : SampleRotators)
	{
		EXPECT_MATH_NEAR(R, R.Quaternion().Rotator(), 2e-3f);
	}
}

// At a pitch of 90 or -90, yaw and roll turn about the same line, so the original angles cannot be
// recovered. The test therefore compares the rotations and not the angles.
TEST(Quat, RotatorAtStraightUpOrDownKeepsTheRotation)
{
	for (const FRotator& R :
		{FRotator(90, 30, 10), FRotator(-90, -60, 25), FRotator(90, 0, 0), FRotator(-90, 170, -170)})
	{
		const FQuat Q = R.Quaternion();
		const FRotator Back = Q.Rotator();
		EXPECT_FLOAT_EQ(FMath::Abs(Back.Pitch), 90.f) << R;
		ExpectSameRotation(Q, Back.Quaternion());
	}
}

TEST(Quat, CompositionAppliesRightOperandFirst)
{
	const FQuat A = FRotator(10, 80, -30).Quaternion();
	const FQuat B = FRotator(-45, 20, 60).Quaternion();
	EXPECT_MATH_NEAR(A.RotateVector(B.RotateVector(Probe)), (A * B).RotateVector(Probe), 1e-4f);
	// Guards the check above: if A and B commuted, it could not tell the two orders apart.
	EXPECT_FALSE((A * B).Equals(B * A, 1e-3f));
}

TEST(Quat, AxisAngleMatchesRotatorTurns)
{
	// Yaw turns about +Z; pitch and roll, in this left-handed frame, turn about -Y and -X.
	EXPECT_MATH_NEAR(FRotator(0, 40, 0).Quaternion(), FQuat(FVector(0, 0, 1), FMath::DegreesToRadians(40)), 1e-6f);
	EXPECT_MATH_NEAR(FRotator(25, 0, 0).Quaternion(), FQuat(FVector(0, -1, 0), FMath::DegreesToRadians(25)), 1e-6f);
	EXPECT_MATH_NEAR(FRotator(0, 0, 70).Quaternion(), FQuat(FVector(-1, 0, 0), FMath::DegreesToRadians(70)), 1e-6f);
}

TEST(Quat, InverseUndoesRotation)
{
	const FQuat Q = FRotator(33, -120, 77).Quaternion();
	// Equals ignores the overall sign, so a product of minus Identity would pass as well.
	EXPECT_MATH_NEAR(FQuat::Identity, Q * Q.Inverse(), 1e-5f);
	EXPECT_MATH_NEAR(Probe, Q.Inverse().RotateVector(Q.RotateVector(Probe)), 1e-4f);
}

TEST(Quat, EqualsTreatsNegatedQuaternionAsSame)
{
	const FQuat Q = FRotator(10, 20, 30).Quaternion();
	const FQuat Negated(-Q.X, -Q.Y, -Q.Z, -Q.W);
	// q and -q turn vectors identically, so Equals accepts both while == compares the stored
	// components.
	EXPECT_TRUE(Q.Equals(Negated));
	EXPECT_FALSE(Q == Negated);
	EXPECT_FALSE(Q.Equals(FRotator(10, 20, 31).Quaternion()));
}

TEST(Quat, NormalizeScalesToUnitOrFallsBackToIdentity)
{
	// The length of (0, 3, 0, 4) is 5, which gives 0.6 and 0.8. A zero quaternion has no direction
	// to keep and becomes Identity.
	EXPECT_MATH_NEAR(FQuat(0, 0.6f, 0, 0.8f), FQuat(0, 3, 0, 4).GetNormalized(), 1e-6f);
	EXPECT_EQ(FQuat().GetNormalized(), FQuat::Identity);
}
