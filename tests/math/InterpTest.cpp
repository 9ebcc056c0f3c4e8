/*
 * Checks how a vector and a rotator move toward a target over one time step. Each table row holds
 * the inputs and the expected result, and one parameterised test per type feeds the rows to
 * VInterpTo or RInterpTo. A separate test reads the raw yaw, which the tolerant rotator comparison
 * cannot pin down.
 */
#include "MathTestHelpers.h"

#include "engine/math/KismetMathLibrary.h"

struct FVInterpCase
{
	const char* Name;
	FVector Current;
	FVector Target;
	float DeltaTime;
	float Speed;
	FVector Expected;
	friend void PrintTo(const FVInterpCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class VInterpTo : public ::testing::TestWithParam<FVInterpCase>
{
};

TEST_P(VInterpTo, FollowsTheRules)
{
	const FVInterpCase& Case = GetParam();
	const FVector Result = UKismetMathLibrary::VInterpTo(Case.Current, Case.Target, Case.DeltaTime, Case.Speed);
	EXPECT_MATH_NEAR(Case.Expected, Result, 1e-5f);
}

// The step is DeltaTime * Speed, held to 0..1, as a share of the remaining distance.
// FractionOfRemaining has 0.1 * 2 = 0.2, so 10 becomes 2; a product of 3 lands on the target and
// -1 stays put. A speed of zero or less snaps.
INSTANTIATE_TEST_SUITE_P(Cases, VInterpTo,
	::testing::Values(FVInterpCase{"ZeroSpeedSnaps", {0, 0, 0}, {10, 0, 0}, 0.1f, 0.f, {10, 0, 0}},
		FVInterpCase{"NegativeSpeedSnaps", {0, 0, 0}, {10, 0, 0}, 0.1f, -1.f, {10, 0, 0}},
		FVInterpCase{"TinyDistanceSnaps", {1, 1, 1}, {1.005f, 1, 1}, 0.01f, 1.f, {1.005f, 1, 1}},
		FVInterpCase{"ZeroTimeStays", {0, 0, 0}, {10, 0, 0}, 0.f, 5.f, {0, 0, 0}},
		FVInterpCase{"FractionOfRemaining", {0, 0, 0}, {10, -20, 40}, 0.1f, 2.f, {2, -4, 8}},
		FVInterpCase{"LargeStepLandsOnTarget", {0, 0, 0}, {10, -20, 40}, 1.f, 3.f, {10, -20, 40}},
		FVInterpCase{"NegativeTimeDoesNotMoveBack", {0, 0, 0}, {10, 0, 0}, -1.f, 1.f, {0, 0, 0}}),
	[](const auto& Info) { return std::string(Info.param.Name); });

struct FRInterpCase
{
	const char* Name;
	FRotator Current;
	FRotator Target;
	float DeltaTime;
	float Speed;
	FRotator Expected;
	friend void PrintTo(const FRInterpCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class RInterpTo : public ::testing::TestWithParam<FRInterpCase>
{
};

TEST_P(RInterpTo, FollowsTheRules)
{
	const FRInterpCase& Case = GetParam();
	const FRotator Result = UKismetMathLibrary::RInterpTo(Case.Current, Case.Target, Case.DeltaTime, Case.Speed);
	EXPECT_MATH_NEAR(Case.Expected, Result, 1e-3f);
}

// Zero time wins over zero speed here, so the first row stays at 10. Yaw takes the short way: from
// 170 to -170 is +20, a quarter of it gives 175, and three quarters give 185, which wraps to -175.
INSTANTIATE_TEST_SUITE_P(Cases, RInterpTo,
	::testing::Values(FRInterpCase{"ZeroTimeStaysEvenWithZeroSpeed", {0, 10, 0}, {0, 50, 0}, 0.f, 0.f, {0, 10, 0}},
		FRInterpCase{"ZeroSpeedSnaps", {0, 10, 0}, {0, 50, 0}, 0.1f, 0.f, {0, 50, 0}},
		FRInterpCase{"NegativeSpeedSnaps", {0, 10, 0}, {5, 50, 0}, 0.1f, -2.f, {5, 50, 0}},
		FRInterpCase{"TinyDeltaSnaps", {0, 10, 0}, {0, 10.00005f, 0}, 0.1f, 1.f, {0, 10.00005f, 0}},
		FRInterpCase{"FractionOfEachAxis", {0, 0, 0}, {20, 40, -80}, 0.25f, 1.f, {5, 10, -20}},
		FRInterpCase{"ShortWayAcross180", {0, 170, 0}, {0, -170, 0}, 0.25f, 1.f, {0, 175, 0}},
		FRInterpCase{"ResultWrapsPast180", {0, 170, 0}, {0, -170, 0}, 0.75f, 1.f, {0, -175, 0}},
		FRInterpCase{"ShortWayBackwards", {0, -170, 0}, {0, 170, 0}, 0.5f, 1.f, {0, 180, 0}},
		FRInterpCase{"UnnormalisedInputsTakeShortWay", {0, 350, 0}, {0, 10, 0}, 0.5f, 1.f, {0, 0, 0}},
		FRInterpCase{"LargeStepLandsOnTarget", {10, 20, 30}, {-40, 120, 5}, 2.f, 1.f, {-40, 120, 5}}),
	[](const auto& Info) { return std::string(Info.param.Name); });

TEST(RInterpToResult, IsNormalised)
{
	// Equals treats 185 and -175 as the same angle, so the yaw is compared as a plain number.
	const FRotator Result = UKismetMathLibrary::RInterpTo(FRotator(0, 170, 0), FRotator(0, -170, 0), 0.75f, 1.f);
	EXPECT_NEAR(Result.Yaw, -175.f, 1e-3f);
	// With nothing left to turn, the input comes back as it was: 720 is not folded to 0.
	const FRotator Same = UKismetMathLibrary::RInterpTo(FRotator(0, 720, 0), FRotator(0, 720, 0), 0.1f, 1.f);
	EXPECT_EQ(Same, FRotator(0, 720, 0));
}
