/*
 * Holds an object's placement as scale, rotation and translation, and declares how placements
 * combine and how points and directions move between local and outer space. The rotation is kept
 * as a quaternion and turned into angles on request.
 */
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Rotator.h"
#include "engine/math/Vector.h"

#include <iosfwd>
#include <string>

// Scale, then rotate, then translate.
struct FTransform
{
	// Set explicitly because a default FQuat is all zero, and a zero rotation would turn any
	// product of rotations into zero.
	FQuat Rotation = FQuat::Identity;
	FVector Translation;
	FVector Scale3D = FVector(1.f, 1.f, 1.f);

	static const FTransform Identity;

	FTransform() = default;
	explicit FTransform(const FQuat& InRotation, const FVector& InTranslation = FVector(),
		const FVector& InScale3D = FVector(1.f, 1.f, 1.f));
	// The angles are not kept, so Rotator() may return an equivalent set: a yaw of 270 reads back
	// as -90.
	explicit FTransform(const FRotator& InRotation, const FVector& InTranslation = FVector(),
		const FVector& InScale3D = FVector(1.f, 1.f, 1.f));
	explicit FTransform(const FVector& InTranslation);

	// Child * Parent: the child's relative transform carried into the parent's space.
	FTransform operator*(const FTransform& Parent) const;

	// This transform expressed relative to Other, so that Result * Other == *this.
	FTransform GetRelativeTransform(const FTransform& Other) const;
	// A scale axis within SMALL_NUMBER of zero gets a reciprocal of zero, so that axis cannot be
	// recovered.
	FTransform Inverse() const;

	FVector TransformPosition(const FVector& V) const;
	// Scales and rotates but ignores the translation, for directions and offsets rather than
	// points.
	FVector TransformVector(const FVector& V) const;
	FVector InverseTransformPosition(const FVector& V) const;
	FVector InverseTransformVector(const FVector& V) const;

	FVector GetLocation() const { return Translation; }
	void SetLocation(const FVector& V) { Translation = V; }
	FQuat GetRotation() const { return Rotation; }
	void SetRotation(const FQuat& Q) { Rotation = Q; }
	FRotator Rotator() const { return Rotation.Rotator(); }
	FVector GetScale3D() const { return Scale3D; }
	void SetScale3D(const FVector& V) { Scale3D = V; }

	bool Equals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const;

	std::string ToString() const;
};

std::ostream& operator<<(std::ostream& Out, const FTransform& T);
