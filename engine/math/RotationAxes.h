#pragma once

#include "engine/math/Vector.h"

// A rotator's rotated axes built from its angles' sines and cosines, so that each angle's pair is evaluated once
// for every axis a caller needs. Kept inline: the sine and cosine of one angle then become a single library call.
struct FSinCos
{
	float S = 0.f;
	float C = 1.f;

	static FSinCos OfDegrees(float Degrees)
	{
		const float Radians = FMath::DegreesToRadians(Degrees);
		return {FMath::Sin(Radians), FMath::Cos(Radians)};
	}
};

namespace RotationAxes
{
inline FVector X(const FSinCos& P, const FSinCos& Y)
{
	return {P.C * Y.C, P.C * Y.S, P.S};
}

inline FVector Y(const FSinCos& P, const FSinCos& Y, const FSinCos& R)
{
	return {R.S * P.S * Y.C - R.C * Y.S, R.S * P.S * Y.S + R.C * Y.C, -R.S * P.C};
}

inline FVector Z(const FSinCos& P, const FSinCos& Y, const FSinCos& R)
{
	return {-(R.C * P.S * Y.C + R.S * Y.S), Y.C * R.S - R.C * P.S * Y.S, R.C * P.C};
}
} // namespace RotationAxes

// All three angles' sines and cosines, for what needs the whole rotation. One expression per result, shared by
// FRotator and by whoever keeps these for a rotator it reads again, so that both give the same bits.
struct FRotationTrig
{
	FSinCos P;
	FSinCos Y;
	FSinCos R;

	static FRotationTrig OfDegrees(float Pitch, float Yaw, float Roll)
	{
		return {FSinCos::OfDegrees(Pitch), FSinCos::OfDegrees(Yaw), FSinCos::OfDegrees(Roll)};
	}

	FVector AxisX() const { return RotationAxes::X(P, Y); }
	FVector AxisY() const { return RotationAxes::Y(P, Y, R); }
	FVector AxisZ() const { return RotationAxes::Z(P, Y, R); }
	FVector Rotate(const FVector& V) const { return AxisX() * V.X + AxisY() * V.Y + AxisZ() * V.Z; }
	FVector Unrotate(const FVector& V) const { return {V | AxisX(), V | AxisY(), V | AxisZ()}; }
};
