#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Rotator.h"
#include "engine/math/Transform.h"
#include "engine/math/Vector.h"

#include <gtest/gtest.h>

// Predicate formatters so failures print both values instead of a bare "false".
template <typename T>
::testing::AssertionResult NearlyEqual(
	const char* ExpectedExpr, const char* ActualExpr, const char*, const T& Expected, const T& Actual, float Tolerance)
{
	if (Actual.Equals(Expected, Tolerance))
	{
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << ActualExpr << " = " << Actual << "\nexpected " << ExpectedExpr << " = "
										 << Expected << "\ntolerance " << Tolerance;
}

#define EXPECT_MATH_NEAR(Expected, Actual, Tolerance) EXPECT_PRED_FORMAT3(NearlyEqual, Expected, Actual, Tolerance)

// Rotators that cover every axis, both signs, wrap-around and the pitch limits.
inline const FRotator SampleRotators[] = {
	{0.f, 0.f, 0.f},
	{30.f, 0.f, 0.f},
	{0.f, 45.f, 0.f},
	{0.f, 0.f, 60.f},
	{-20.f, 135.f, -70.f},
	{10.f, -170.f, 179.f},
	{45.f, 300.f, 15.f},
	{-89.f, 12.f, 34.f},
	{89.5f, -100.f, -5.f},
};
