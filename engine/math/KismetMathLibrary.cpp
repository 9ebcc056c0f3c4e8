#include "engine/math/KismetMathLibrary.h"

#include "engine/math/RotationAxes.h"

namespace
{
float InterpAlpha(float DeltaTime, float InterpSpeed)
{
	return FMath::Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}

// Any unit vector not parallel to Axis, to build a frame when the hint is unusable.
FVector FallbackForward(const FVector& Axis)
{
	return FMath::Abs(Axis.Z) < 1.f - KINDA_SMALL_NUMBER ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
}

// The float just below pi/2: a cosine is positive up to it and negative from the next float on (the float nearest
// pi/2 lies past it).
constexpr float LastAngleBelowHalfPi = 1.5707962513f;

// The Y axis of (Pitch, Yaw, 0), from the yaw's sine and cosine alone. Without roll the pitch's sine and cosine
// only scale zeros, and what the roll's atan2 can see of them is those zeros' signs (when the rest of a dot
// product is zero too, as on exact axes, where they pick a roll of 180 or -180) or a NaN. The pitch comes from an
// atan2 of a non-negative length, so it lies in [-pi/2, pi/2]: there the sine has the angle's own sign and the
// cosine is positive short of pi/2, and both signs come from the angle without evaluating either.
FVector UnrolledAxisY(float PitchDegrees, const FSinCos& Yaw)
{
	const float PitchRadians = FMath::DegreesToRadians(PitchDegrees);
	const float ZeroSignedAsSinPitch = 0.f * PitchRadians;
	const float SignedAsCosPitch = LastAngleBelowHalfPi - FMath::Abs(PitchRadians);
	return {ZeroSignedAsSinPitch * Yaw.C - Yaw.S, ZeroSignedAsSinPitch * Yaw.S + Yaw.C, -0.f * SignedAsCosPitch};
}
} // namespace

FVector UKismetMathLibrary::VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const FVector Dist = Target - Current;
	if (Dist.SizeSquared() < KINDA_SMALL_NUMBER)
	{
		return Target;
	}
	return Current + Dist * InterpAlpha(DeltaTime, InterpSpeed);
}

FRotator UKismetMathLibrary::RInterpTo(
	const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	if (DeltaTime == 0.f || Current == Target)
	{
		return Current;
	}
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const FRotator Delta = (Target - Current).GetNormalized();
	if (Delta.IsNearlyZero(KINDA_SMALL_NUMBER))
	{
		return Target;
	}
	return (Current + Delta * InterpAlpha(DeltaTime, InterpSpeed)).GetNormalized();
}

FRotator UKismetMathLibrary::MakeRotFromX(const FVector& X)
{
	return X.GetSafeNormal().Rotation();
}

FRotator UKismetMathLibrary::MakeRotFromZX(const FVector& Z, const FVector& X)
{
	const FVector NewZ = Z.GetSafeNormal();
	FVector Norm = X.GetSafeNormal();
	if (FMath::IsNearlyEqual(FMath::Abs(NewZ | Norm), 1.f, KINDA_SMALL_NUMBER))
	{
		Norm = FallbackForward(NewZ);
	}
	const FVector NewY = (NewZ ^ Norm).GetSafeNormal();
	const FVector NewX = NewY ^ NewZ;
	return RotatorFromAxes(NewX, NewY, NewZ);
}

FRotator UKismetMathLibrary::RotatorFromAxes(const FVector& X, const FVector& Y, const FVector& Z)
{
	const float Pitch =
		FMath::RadiansToDegrees(FMath::Atan2(X.Z, FMath::Sqrt(FMath::Square(X.X) + FMath::Square(X.Y))));
	const float Yaw = FMath::RadiansToDegrees(FMath::Atan2(X.Y, X.X));
	// With roll zero, Y lies flat; measure how far the real frame is banked from it.
	const FVector FlatY = UnrolledAxisY(Pitch, FSinCos::OfDegrees(Yaw));
	const float Roll = FMath::RadiansToDegrees(FMath::Atan2(Z | FlatY, Y | FlatY));
	return {Pitch, Yaw, Roll};
}
