/*
 * Holds the out-of-line parts of FVector: shared constants, tolerant comparison, conversion to a
 * rotator and printing.
 */
#include "engine/math/Vector.h"

#include "engine/math/Rotator.h"

#include <cstdio>
#include <ostream>

// These have constant initialisers, so static objects in other source files can read them during
// start-up.
const FVector FVector::ZeroVector(0.f, 0.f, 0.f);
const FVector FVector::OneVector(1.f, 1.f, 1.f);
const FVector FVector::UpVector(0.f, 0.f, 1.f);
const FVector FVector::ForwardVector(1.f, 0.f, 0.f);
const FVector FVector::RightVector(0.f, 1.f, 0.f);

bool FVector::IsNearlyZero(float Tolerance) const
{
	// Tests each axis by itself, not the length: (0.00009, 0.00009, 0.00009) passes at 0.0001
	// although its length is about 0.00016.
	return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
}

bool FVector::Equals(const FVector& V, float Tolerance) const
{
	return (*this - V).IsNearlyZero(Tolerance);
}

FRotator FVector::Rotation() const
{
	// Atan2(0, 0) is 0, so a vertical vector gets yaw 0: (0, 0, 5) gives pitch 90, and the zero
	// vector gives a zero rotator.
	const float Yaw = FMath::RadiansToDegrees(FMath::Atan2(Y, X));
	const float Pitch = FMath::RadiansToDegrees(FMath::Atan2(Z, Size2D()));
	return FRotator(Pitch, Yaw, 0.f);
}

std::string FVector::ToString() const
{
	char Text[192];
	std::snprintf(Text, sizeof(Text), "X=%.3f Y=%.3f Z=%.3f", X, Y, Z);
	return Text;
}

std::ostream& operator<<(std::ostream& Out, const FVector& V)
{
	return Out << V.ToString();
}
