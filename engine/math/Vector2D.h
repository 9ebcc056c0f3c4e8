/*
 * A plain pair of floats with exact comparison and two shared constants.
 */
#pragma once

struct FVector2D
{
	float X = 0.0f;
	float Y = 0.0f;

	constexpr FVector2D() = default;
	constexpr FVector2D(float InX, float InY) : X(InX), Y(InY) {}
	friend constexpr bool operator==(const FVector2D& A, const FVector2D& B) { return A.X == B.X && A.Y == B.Y; }

	static const FVector2D UnitVector;
	static const FVector2D ZeroVector;
};

/* Defined after the struct because its type is incomplete inside its own body; inline lets many
   source files include the definition. */
inline constexpr FVector2D FVector2D::UnitVector{1.0f, 1.0f};
inline constexpr FVector2D FVector2D::ZeroVector{0.0f, 0.0f};
