/*
 * Converts between axis-angle, rotator and quaternion forms, combines rotations and applies them
 * to vectors. Rotating, inverting and converting back to angles assume unit length without
 * checking it, and Normalize restores that length when products have drifted. The signs in the
 * rotator constructor and in Rotator() mirror each other, so a change to one needs the matching
 * change in the other.
 */
#include "engine/math/Quat.h"

#include <cstdio>
#include <ostream>

const FQuat FQuat::Identity(0.f, 0.f, 0.f, 1.f);

FQuat::FQuat(const FVector& Axis, float AngleRad)
{
	const float HalfAngle = 0.5f * AngleRad;
	const float S = FMath::Sin(HalfAngle);
	X = Axis.X * S;
	Y = Axis.Y * S;
	Z = Axis.Z * S;
	W = FMath::Cos(HalfAngle);
}

FQuat::FQuat(const FRotator& R)
{
	// Degrees to radians and halved in one factor, because a quaternion holds half angles. A yaw
	// of 90 alone gives SY = CY = 0.7071, so Z = W = 0.7071 and X = Y = 0.
	const float HalfDegToRad = PI / 360.f;
	const float SP = FMath::Sin(R.Pitch * HalfDegToRad);
	const float CP = FMath::Cos(R.Pitch * HalfDegToRad);
	const float SY = FMath::Sin(R.Yaw * HalfDegToRad);
	const float CY = FMath::Cos(R.Yaw * HalfDegToRad);
	const float SR = FMath::Sin(R.Roll * HalfDegToRad);
	const float CR = FMath::Cos(R.Roll * HalfDegToRad);

	X = CR * SP * SY - SR * CP * CY;
	Y = -CR * SP * CY - SR * CP * SY;
	Z = CR * CP * SY - SR * SP * CY;
	W = CR * CP * CY + SR * SP * SY;
}

FQuat FQuat::operator*(const FQuat& Q) const
{
	// Builds a new value from the old components, so operator*= can assign the result back over
	// its own left operand.
	return {
		W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
		W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
		W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
		W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z,
	};
}

bool FQuat::Equals(const FQuat& Q, float Tolerance) const
{
	const auto Near = [Tolerance](float A, float B) { return FMath::Abs(A - B) <= Tolerance; };
	// The sign has to flip on all four components together: (0, 0, 0, 1) matches (0, 0, 0, -1),
	// but a mix of matching and negated components does not count.
	const bool Same = Near(X, Q.X) && Near(Y, Q.Y) && Near(Z, Q.Z) && Near(W, Q.W);
	const bool Negated = Near(X, -Q.X) && Near(Y, -Q.Y) && Near(Z, -Q.Z) && Near(W, -Q.W);
	return Same || Negated;
}

FVector FQuat::RotateVector(const FVector& V) const
{
	// v' = v + 2w(q x v) + 2 q x (q x v), for a unit quaternion.
	const FVector Q(X, Y, Z);
	const FVector T = (Q ^ V) * 2.f;
	return V + T * W + (Q ^ T);
}

FVector FQuat::UnrotateVector(const FVector& V) const
{
	// Inverse() just negates X, Y and Z, which undoes the rotation for a unit quaternion alone.
	return Inverse().RotateVector(V);
}

void FQuat::Normalize(float Tolerance)
{
	const float SquareSum = SizeSquared();
	// The tolerance is held against the squared length, so the default 1e-8 means a length below
	// 1e-4. A default-constructed, all-zero quaternion ends up here and becomes identity instead
	// of dividing by zero.
	if (SquareSum < Tolerance)
	{
		*this = Identity;
		return;
	}
	const float Scale = FMath::InvSqrt(SquareSum);
	X *= Scale;
	Y *= Scale;
	Z *= Scale;
	W *= Scale;
}

FQuat FQuat::GetNormalized(float Tolerance) const
{
	FQuat Result = *this;
	Result.Normalize(Tolerance);
	return Result;
}

FRotator FQuat::Rotator() const
{
	// For a unit quaternion this is half the sine of the pitch, so it runs from -0.5 to 0.5. The
	// threshold below is reached at a sine of 0.999999, a pitch of about 89.92 degrees.
	const float SingularityTest = Z * X - W * Y;
	const float YawY = 2.f * (W * Z + X * Y);
	const float YawX = 1.f - 2.f * (Y * Y + Z * Z);
	const float Yaw = FMath::RadiansToDegrees(FMath::Atan2(YawY, YawX));

	// Near straight up or down, yaw and roll turn about the same axis; fold the twist into roll.
	const float SingularityThreshold = 0.4999995f;
	if (SingularityTest < -SingularityThreshold)
	{
		// The sum can leave the half-turn range, as Yaw and the doubled arctangent each carry
		// their own turn, so it is wrapped again.
		const float Roll = FRotator::NormalizeAxis(-Yaw - 2.f * FMath::RadiansToDegrees(FMath::Atan2(X, W)));
		return {-90.f, Yaw, Roll};
	}
	if (SingularityTest > SingularityThreshold)
	{
		const float Roll = FRotator::NormalizeAxis(Yaw - 2.f * FMath::RadiansToDegrees(FMath::Atan2(X, W)));
		return {90.f, Yaw, Roll};
	}
	const float Pitch = FMath::RadiansToDegrees(FMath::Asin(2.f * SingularityTest));
	// The minus sign undoes the one the constructor gives X: a roll of 90 alone is stored as X =
	// -0.7071, W = 0.7071, and comes back as atan2(1, 0) = 90.
	const float Roll = FMath::RadiansToDegrees(FMath::Atan2(-2.f * (W * X + Y * Z), 1.f - 2.f * (X * X + Y * Y)));
	return {Pitch, Yaw, Roll};
}

std::string FQuat::ToString() const
{
	char Text[256];
	std::snprintf(Text, sizeof(Text), "X=%.9f Y=%.9f Z=%.9f W=%.9f", X, Y, Z, W);
	return Text;
}

std::ostream& operator<<(std::ostream& Out, const FQuat& Q)
{
	return Out << Q.ToString();
}
