/*
 * Wraps, compares and prints rotators and hands them to FQuat for conversion. ClampAxis does the
 * wrapping for the rest: NormalizeAxis builds on it, and the tolerant comparisons build on
 * NormalizeAxis.
 */
#include "engine/math/Rotator.h"

#include "engine/math/Quat.h"

#include <cstdio>
#include <ostream>

const FRotator FRotator::ZeroRotator(0.f, 0.f, 0.f);

bool FRotator::Equals(const FRotator& R, float Tolerance) const
{
	// The difference is wrapped, not the angles: yaw 359 against -1 differs by 360, which wraps to
	// 0 and counts as equal.
	return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance &&
		FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

bool FRotator::IsNearlyZero(float Tolerance) const
{
	return Equals(ZeroRotator, Tolerance);
}

bool FRotator::IsZero() const
{
	// Exact, but whole turns count as zero, so 360 and -720 pass.
	return ClampAxis(Pitch) == 0.f && ClampAxis(Yaw) == 0.f && ClampAxis(Roll) == 0.f;
}

float FRotator::ClampAxis(float Angle)
{
	// Fmod keeps the sign of the angle, so -90 stays -90 here and needs the added turn to become
	// 270.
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
	// 180 itself stays positive, so -180 and 180 both come out as 180, while 270 becomes -90.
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

FQuat FRotator::Quaternion() const
{
	return FQuat(*this);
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
