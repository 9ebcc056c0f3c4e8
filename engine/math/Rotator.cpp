#include "engine/math/Rotator.h"

#include "engine/math/Quat.h"
#include "engine/math/RotationAxes.h"

#include <cstdio>
#include <ostream>

const FRotator FRotator::ZeroRotator(0.f, 0.f, 0.f);

namespace
{
struct FAxes
{
	FVector X;
	FVector Y;
	FVector Z;
};

FAxes AxesOf(const FRotator& Rotator)
{
	const FSinCos P = FSinCos::OfDegrees(Rotator.Pitch);
	const FSinCos Y = FSinCos::OfDegrees(Rotator.Yaw);
	const FSinCos R = FSinCos::OfDegrees(Rotator.Roll);
	return {RotationAxes::X(P, Y), RotationAxes::Y(P, Y, R), RotationAxes::Z(P, Y, R)};
}
} // namespace

bool FRotator::Equals(const FRotator& R, float Tolerance) const
{
	return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance &&
		FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

bool FRotator::IsNearlyZero(float Tolerance) const
{
	return Equals(ZeroRotator, Tolerance);
}

bool FRotator::IsZero() const
{
	return ClampAxis(Pitch) == 0.f && ClampAxis(Yaw) == 0.f && ClampAxis(Roll) == 0.f;
}

float FRotator::ClampAxis(float Angle)
{
	Angle = FMath::Fmod(Angle, 360.f);
	if (Angle < 0.f)
	{
		Angle += 360.f;
	}
	// A tiny negative angle plus 360 rounds to exactly 360 in float.
	return Angle >= 360.f ? 0.f : Angle;
}

float FRotator::NormalizeAxis(float Angle)
{
	Angle = ClampAxis(Angle);
	return Angle > 180.f ? Angle - 360.f : Angle;
}

FRotator FRotator::GetNormalized() const
{
	return {NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll)};
}

void FRotator::Normalize()
{
	*this = GetNormalized();
}

FVector FRotator::Vector() const
{
	return GetAxisX();
}

FVector FRotator::GetAxisX() const
{
	return RotationAxes::X(FSinCos::OfDegrees(Pitch), FSinCos::OfDegrees(Yaw));
}

FVector FRotator::GetAxisY() const
{
	return RotationAxes::Y(FSinCos::OfDegrees(Pitch), FSinCos::OfDegrees(Yaw), FSinCos::OfDegrees(Roll));
}

FVector FRotator::GetAxisZ() const
{
	return RotationAxes::Z(FSinCos::OfDegrees(Pitch), FSinCos::OfDegrees(Yaw), FSinCos::OfDegrees(Roll));
}

FQuat FRotator::Quaternion() const
{
	return FQuat(*this);
}

FVector FRotator::RotateVector(const FVector& V) const
{
	const FAxes Axes = AxesOf(*this);
	return Axes.X * V.X + Axes.Y * V.Y + Axes.Z * V.Z;
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
	const FAxes Axes = AxesOf(*this);
	return {V | Axes.X, V | Axes.Y, V | Axes.Z};
}

std::string FRotator::ToString() const
{
	char Text[192];
	std::snprintf(Text, sizeof(Text), "P=%f Y=%f R=%f", Pitch, Yaw, Roll);
	return Text;
}

std::ostream& operator<<(std::ostream& Out, const FRotator& R)
{
	return Out << R.ToString();
}
