#pragma once

#include "engine/math/Rotator.h"
#include "engine/math/Vector.h"

class UKismetMathLibrary
{
public:
	// Moves a fraction DeltaTime*InterpSpeed of the remaining distance; never overshoots.
	static FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	// Like VInterpTo per axis, always turning the short way round.
	static FRotator RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);

	static FRotator MakeRotFromX(const FVector& X);
	// Up axis exactly Z; forward is X made perpendicular to it.
	static FRotator MakeRotFromZX(const FVector& Z, const FVector& X);
	// The rotator whose rotated axes are the given orthonormal triple.
	static FRotator RotatorFromAxes(const FVector& X, const FVector& Y, const FVector& Z);

	static FVector GetForwardVector(const FRotator& InRot) { return InRot.GetAxisX(); }
	static FVector GetRightVector(const FRotator& InRot) { return InRot.GetAxisY(); }
	static FVector GetUpVector(const FRotator& InRot) { return InRot.GetAxisZ(); }
};
