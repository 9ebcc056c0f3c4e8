/*
 * Composes, inverts and applies transforms made of a scale, a rotation and a translation. Forward
 * functions scale, rotate and then translate; the inverse ones undo those steps in the opposite
 * order, with SafeReciprocal standing in for division by the scale. Composition and
 * GetRelativeTransform are written as counterparts, so the order of operands in one must match the
 * other.
 */
#include "engine/math/Transform.h"

#include <ostream>

// Built from the member defaults. FQuat::Identity is constant-initialised, so it is ready before
// this runs, whichever source file is set up first.
const FTransform FTransform::Identity;

namespace
{
// A zero scale axis stays zero instead of turning into infinity.
FVector SafeReciprocal(const FVector& Scale, float Tolerance = SMALL_NUMBER)
{
	// The test uses the absolute value, so mirrored scales keep their sign: -2 gives -0.5.
	const auto Recip = [Tolerance](float Value) { return FMath::Abs(Value) <= Tolerance ? 0.f : 1.f / Value; };
	return {Recip(Scale.X), Recip(Scale.Y), Recip(Scale.Z)};
}
} // namespace

FTransform::FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D)
	: Rotation(InRotation)
	, Translation(InTranslation)
	, Scale3D(InScale3D)
{
}

FTransform::FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D)
	: Rotation(InRotation.Quaternion())
	, Translation(InTranslation)
	, Scale3D(InScale3D)
{
}

FTransform::FTransform(const FVector& InTranslation) : Translation(InTranslation) {}

FTransform FTransform::operator*(const FTransform& Parent) const
{
	FTransform Result;
	// The quaternion product applies its right operand first, so the child's own rotation goes on
	// the right and the parent's follows it.
	Result.Rotation = Parent.Rotation * Rotation;
	Result.Scale3D = Scale3D * Parent.Scale3D;
	// The child's origin is a point in the parent's space, so it takes the parent's scale,
	// rotation and translation.
	Result.Translation = Parent.TransformPosition(Translation);
	return Result;
}

FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
	const FVector RecipScale = SafeReciprocal(Other.Scale3D);
	const FQuat InverseRotation = Other.Rotation.Inverse();
	FTransform Result;
	Result.Rotation = InverseRotation * Rotation;
	Result.Scale3D = Scale3D * RecipScale;
	// With Other at (10, 0, 0), unrotated and scaled by 2, a transform at (14, 0, 0) gives (4, 0,
	// 0) * 0.5 = (2, 0, 0). Composing again gives 2 * 2 + 10 = 14.
	Result.Translation = InverseRotation.RotateVector(Translation - Other.Translation) * RecipScale;
	return Result;
}

FTransform FTransform::Inverse() const
{
	return Identity.GetRelativeTransform(*this);
}

FVector FTransform::TransformPosition(const FVector& V) const
{
	return TransformVector(V) + Translation;
}

FVector FTransform::TransformVector(const FVector& V) const
{
	// The scale acts along the local axes, so it must come before the rotation.
	return Rotation.RotateVector(V * Scale3D);
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
	// Translation was added last going forward, so it comes off first here.
	return InverseTransformVector(V - Translation);
}

FVector FTransform::InverseTransformVector(const FVector& V) const
{
	return Rotation.UnrotateVector(V) * SafeReciprocal(Scale3D);
}

bool FTransform::Equals(const FTransform& Other, float Tolerance) const
{
	return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
		Scale3D.Equals(Other.Scale3D, Tolerance);
}

std::string FTransform::ToString() const
{
	return "Translation: " + Translation.ToString() + " Rotation: " + Rotator().ToString() +
		" Scale3D: " + Scale3D.ToString();
}

std::ostream& operator<<(std::ostream& Out, const FTransform& T)
{
	return Out << T.ToString();
}
