#pragma once

#include "engine/core/CoreTypes.h"

#include <cmath>

constexpr float PI = 3.1415926535897932f;
constexpr float HALF_PI = 1.57079632679f;
constexpr float SMALL_NUMBER = 1.e-8f;
constexpr float KINDA_SMALL_NUMBER = 1.e-4f;
constexpr float BIG_NUMBER = 3.4e+38f;

// Single precision throughout: the float overloads keep results bit-close to the original platform.
struct FMath
{
	static float Sin(float Value) { return std::sin(Value); }
	static float Cos(float Value) { return std::cos(Value); }
	static float Tan(float Value) { return std::tan(Value); }
	static float Asin(float Value) { return std::asin(Clamp(Value, -1.f, 1.f)); }
	static float Acos(float Value) { return std::acos(Clamp(Value, -1.f, 1.f)); }
	static float Atan2(float Y, float X) { return std::atan2(Y, X); }
	static float Sqrt(float Value) { return std::sqrt(Value); }
	static float InvSqrt(float Value) { return 1.f / std::sqrt(Value); }
	static float Fmod(float X, float Y) { return Y == 0.f ? 0.f : std::fmod(X, Y); }

	// Out-of-range values saturate and NaN reads 0: a plain cast would be undefined behaviour.
	static int32 TruncToInt(float Value) { return SaturatingCast(std::trunc(Value)); }
	static int32 FloorToInt(float Value) { return SaturatingCast(std::floor(Value)); }
	// Halves round up, as on the original platform: -0.5 gives 0.
	static int32 RoundToInt(float Value) { return FloorToInt(Value + 0.5f); }

	template <typename T>
	static constexpr T Abs(T Value)
	{
		return Value < T(0) ? -Value : Value;
	}
	template <typename T>
	static constexpr T Min(T A, T B)
	{
		return A < B ? A : B;
	}
	template <typename T>
	static constexpr T Max(T A, T B)
	{
		return A < B ? B : A;
	}
	template <typename T>
	static constexpr T Clamp(T Value, T Lo, T Hi)
	{
		return Value < Lo ? Lo : (Value < Hi ? Value : Hi);
	}
	template <typename T>
	static constexpr T Square(T Value)
	{
		return Value * Value;
	}

	static bool IsNearlyZero(float Value, float Tolerance = SMALL_NUMBER) { return Abs(Value) <= Tolerance; }
	static bool IsNearlyEqual(float A, float B, float Tolerance = SMALL_NUMBER) { return Abs(A - B) <= Tolerance; }

	static constexpr float RadiansToDegrees(float Radians) { return Radians * (180.f / PI); }
	static constexpr float DegreesToRadians(float Degrees) { return Degrees * (PI / 180.f); }

private:
	static int32 SaturatingCast(float Whole)
	{
		if (std::isnan(Whole))
		{
			return 0;
		}
		// 2^31 is exact in float; anything at or past it does not fit.
		if (Whole >= 2147483648.f)
		{
			return 2147483647;
		}
		if (Whole <= -2147483648.f)
		{
			return -2147483647 - 1;
		}
		return static_cast<int32>(Whole);
	}
};
