/*
 * A three-component float vector with the arithmetic, products, lengths and normalising that the
 * rotation and transform code is built on. Operators return new values and the compound forms
 * assign those back, so a vector may appear on both sides of an expression. Small functions are
 * inline, while the rest need FRotator or printing support.
 */
#pragma once

#include "engine/math/MathUtility.h"

#include <iosfwd>
#include <string>

// A declaration is enough for a return type. Rotator.h includes this header, so including it here
// would make a cycle.
struct FRotator;

struct FVector
{
	float X = 0.f;
	float Y = 0.f;
	float Z = 0.f;

	static const FVector ZeroVector;
	static const FVector OneVector;
	static const FVector UpVector;
	static const FVector ForwardVector;
	static const FVector RightVector;

	constexpr FVector() = default;
	constexpr FVector(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
	// Explicit, so a plain float does not silently turn into a vector with three equal components.
	constexpr explicit FVector(float All) : X(All), Y(All), Z(All) {}

	FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
	FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
	// Multiplies axis by axis, as scaling needs; the dot product is operator|.
	FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
	FVector operator/(const FVector& V) const { return {X / V.X, Y / V.Y, Z / V.Z}; }
	FVector operator+(float Bias) const { return {X + Bias, Y + Bias, Z + Bias}; }
	FVector operator-(float Bias) const { return {X - Bias, Y - Bias, Z - Bias}; }
	FVector operator*(float Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
	// One division and three multiplications, so results can differ in the last bit from dividing
	// each axis. A zero Scale is not caught and gives infinities or NaN.
	FVector operator/(float Scale) const { return *this * (1.f / Scale); }
	FVector operator-() const { return {-X, -Y, -Z}; }

	FVector& operator+=(const FVector& V) { return *this = *this + V; }
	FVector& operator-=(const FVector& V) { return *this = *this - V; }
	FVector& operator*=(const FVector& V) { return *this = *this * V; }
	FVector& operator/=(const FVector& V) { return *this = *this / V; }
	FVector& operator*=(float Scale) { return *this = *this * Scale; }
	FVector& operator/=(float Scale) { return *this = *this / Scale; }

	// Exact comparison; use Equals for computed values.
	bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	bool operator!=(const FVector& V) const { return !(*this == V); }

	// Dot product. As | and ^ bind more loosely than +, * and ==, expressions that mix them need
	// parentheses: A | B == 1.f would compare first.
	float operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
	// Cross product, where the order sets the sign: (1, 0, 0) ^ (0, 1, 0) is (0, 0, 1), and
	// swapping them gives (0, 0, -1).
	FVector operator^(const FVector& V) const { return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X}; }

	static float DotProduct(const FVector& A, const FVector& B) { return A | B; }
	static FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }
	static float DistSquared(const FVector& A, const FVector& B) { return (B - A).SizeSquared(); }
	static float Dist(const FVector& A, const FVector& B) { return FMath::Sqrt(DistSquared(A, B)); }

	float SizeSquared() const { return X * X + Y * Y + Z * Z; }
	float Size() const { return FMath::Sqrt(SizeSquared()); }
	float Size2D() const { return FMath::Sqrt(X * X + Y * Y); }

	bool IsZero() const { return X == 0.f && Y == 0.f && Z == 0.f; }
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const;
	bool Equals(const FVector& V, float Tolerance = KINDA_SMALL_NUMBER) const;

	// Inline: a call costs about as much as the work.
	FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		const float SquareSum = SizeSquared();
		// A vector whose squared length is exactly 1 comes back bit for bit, without the cost or
		// rounding of a square root.
		if (SquareSum == 1.f)
		{
			return *this;
		}
		// Compared with the squared length, so the default 1e-8 rejects lengths below 1e-4.
		// Callers get a zero vector, not a unit one, and must allow for that.
		if (SquareSum < Tolerance)
		{
			return ZeroVector;
		}
		return *this * FMath::InvSqrt(SquareSum);
	}
	// In-place form that reports failure: a vector too short to normalise is left unchanged rather
	// than zeroed. (3, 0, 4) has squared length 25, is scaled by 0.2 and becomes (0.6, 0, 0.8).
	bool Normalize(float Tolerance = SMALL_NUMBER)
	{
		const float SquareSum = SizeSquared();
		if (SquareSum <= Tolerance)
		{
			return false;
		}
		*this *= FMath::InvSqrt(SquareSum);
		return true;
	}

	// Direction as a rotator with zero roll.
	FRotator Rotation() const;

	std::string ToString() const;
};

inline FVector operator*(float Scale, const FVector& V)
{
	return V * Scale;
}

std::ostream& operator<<(std::ostream& Out, const FVector& V);
