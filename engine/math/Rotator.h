#pragma once

#include "engine/math/RotationAxes.h"
#include "engine/math/Vector.h"

#include <iosfwd>
#include <string>

struct FQuat;

// Angles in degrees. Left-handed, Z up: pitch turns the nose up, yaw turns right, roll banks right.
struct FRotator
{
	float Pitch = 0.f;
	float Yaw = 0.f;
	float Roll = 0.f;

	static const FRotator ZeroRotator;

	constexpr FRotator() = default;
	constexpr FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
	constexpr explicit FRotator(float All) : Pitch(All), Yaw(All), Roll(All) {}

	FRotator operator+(const FRotator& R) const { return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll}; }
	FRotator operator-(const FRotator& R) const { return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll}; }
	FRotator operator*(float Scale) const { return {Pitch * Scale, Yaw * Scale, Roll * Scale}; }
	FRotator& operator+=(const FRotator& R) { return *this = *this + R; }
	FRotator& operator-=(const FRotator& R) { return *this = *this - R; }
	FRotator& operator*=(float Scale) { return *this = *this * Scale; }

	bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	bool operator!=(const FRotator& R) const { return !(*this == R); }

	// Compared modulo 360 per axis.
	bool Equals(const FRotator& R, float Tolerance = KINDA_SMALL_NUMBER) const;
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const;
	bool IsZero() const;

	// To (-180, 180].
	static float NormalizeAxis(float Angle);
	// To [0, 360).
	static float ClampAxis(float Angle);

	FRotator GetNormalized() const;
	void Normalize();

	FQuat Quaternion() const;

	// Inline, as every moving actor runs these each frame: each angle's sine and cosine then cost one library call
	// and the axes stay in registers.
	FVector Vector() const { return GetAxisX(); }
	FVector RotateVector(const FVector& V) const { return Trig().Rotate(V); }
	FVector UnrotateVector(const FVector& V) const { return Trig().Unrotate(V); }
	FRotationTrig Trig() const { return FRotationTrig::OfDegrees(Pitch, Yaw, Roll); }

	// The rotated X, Y and Z axes (rows of the rotation matrix); each evaluates only the angles it depends on.
	FVector GetAxisX() const { return RotationAxes::X(FSinCos::OfDegrees(Pitch), FSinCos::OfDegrees(Yaw)); }
	FVector GetAxisY() const { return Trig().AxisY(); }
	FVector GetAxisZ() const { return Trig().AxisZ(); }

	std::string ToString() const;
};

inline FRotator operator*(float Scale, const FRotator& R)
{
	return R * Scale;
}

std::ostream& operator<<(std::ostream& Out, const FRotator& R);
