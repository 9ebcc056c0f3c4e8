#pragma once

#include "engine/math/Rotator.h"
#include "engine/math/Vector.h"

#include <iosfwd>
#include <string>

struct FQuat
{
	// Zero by default, not identity: code that relies on an all-zero default keeps working.
	float X = 0.f;
	float Y = 0.f;
	float Z = 0.f;
	float W = 0.f;

	static const FQuat Identity;

	constexpr FQuat() = default;
	constexpr FQuat(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	// Axis must be normalised.
	FQuat(const FVector& Axis, float AngleRad);
	explicit FQuat(const FRotator& R);

	// (A * B) applies B first, then A.
	FQuat operator*(const FQuat& Q) const;
	FQuat& operator*=(const FQuat& Q) { return *this = *this * Q; }
	FVector operator*(const FVector& V) const { return RotateVector(V); }

	bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	bool operator!=(const FQuat& Q) const { return !(*this == Q); }

	// Q and -Q are the same rotation and compare equal.
	bool Equals(const FQuat& Q, float Tolerance = KINDA_SMALL_NUMBER) const;

	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;
	FQuat Inverse() const { return {-X, -Y, -Z, W}; }

	float SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	float Size() const { return FMath::Sqrt(SizeSquared()); }
	bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < 0.01f; }
	// Falls back to identity when the quaternion is too small to carry a direction.
	void Normalize(float Tolerance = SMALL_NUMBER);
	FQuat GetNormalized(float Tolerance = SMALL_NUMBER) const;

	FRotator Rotator() const;

	FVector GetAxisX() const { return RotateVector(FVector(1.f, 0.f, 0.f)); }
	FVector GetAxisY() const { return RotateVector(FVector(0.f, 1.f, 0.f)); }
	FVector GetAxisZ() const { return RotateVector(FVector(0.f, 0.f, 1.f)); }

	std::string ToString() const;
};

std::ostream& operator<<(std::ostream& Out, const FQuat& Q);
