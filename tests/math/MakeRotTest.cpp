/*
 * Checks the functions that build a rotator from directions or from a full set of axes, and those
 * that read the axes back. Most checks rebuild the axes from the result and compare directions,
 * since different angles can describe one rotation. The exact-axis test instead compares the bits
 * of the angles.
 */
#include "MathTestHelpers.h"

#include "engine/math/KismetMathLibrary.h"

#include <array>
#include <bit>

using UKML = UKismetMathLibrary;

TEST(MakeRotFromX, PointsForwardAlongDirection)
{
	const FRotator R = UKML::MakeRotFromX(FVector(-217.83f, 0.f, -134.48f));
	EXPECT_NEAR(R.Pitch, -31.69f, 0.01f);
	// Y is +0 and X is negative, so the yaw must be +180; EXPECT_NEAR would reject -180.
	EXPECT_NEAR(R.Yaw, 180.f, 1e-4f);
	EXPECT_EQ(R.Roll, 0.f);
	EXPECT_EQ(UKML::MakeRotFromX(FVector::ZeroVector), FRotator::ZeroRotator);
}

struct FZXCase
{
	const char* Name;
	FVector Z;
	FVector X;
	friend void PrintTo(const FZXCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class MakeRotFromZX : public ::testing::TestWithParam<FZXCase>
{
};

// Z has priority: it becomes the up axis exactly, and X only hints at which way to face around it.
TEST_P(MakeRotFromZX, UpIsExactAndForwardPerpendicular)
{
	const FZXCase& Case = GetParam();
	const FRotator R = UKML::MakeRotFromZX(Case.Z, Case.X);
	const FVector Up = UKML::GetUpVector(R);
	const FVector Forward = UKML::GetForwardVector(R);
	EXPECT_MATH_NEAR(Case.Z.GetSafeNormal(), Up, 1e-5f);
	EXPECT_NEAR(Forward | Up, 0.f, 1e-5f);
	EXPECT_NEAR(Forward.Size(), 1.f, 1e-5f);
	// In this frame right is up cross forward; the reverse order would give left.
	EXPECT_MATH_NEAR(UKML::GetRightVector(R), Up ^ Forward, 1e-5f);

	// Forward is the hint with its up component removed, unless the hint was useless.
	const FVector Flattened = (Case.X - Up * (Case.X | Up)).GetSafeNormal();
	// A hint parallel to up, such as (0, 0, 5) on (0, 0, 1), flattens to zero. Then just the
	// checks above apply, and the facing is left open.
	if (!Flattened.IsNearlyZero(1e-3f))
	{
		EXPECT_MATH_NEAR(Flattened, Forward, 1e-4f);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeRotFromZX,
	::testing::Values(FZXCase{"Upright", {0, 0, 1}, {1, 0, 0}}, FZXCase{"UprightFacingBack", {0, 0, 3}, {-2, 0.5f, 0}},
		FZXCase{"TiltedGround", {0.3f, -0.2f, 0.93f}, {1, 1, 0}}, FZXCase{"WallNormal", {1, 0, 0}, {0, 0, -1}},
		FZXCase{"UpsideDown", {0, 0, -1}, {0, 1, 0}}, FZXCase{"HintAlongUp", {0, 0, 1}, {0, 0, 5}},
		FZXCase{"HintAlongSideways", {0, 1, 0}, {0, -1, 0}},
		FZXCase{"HintSlightlyOffUp", {0.2f, 0.1f, 1}, {1, 2, 0.3f}}),
	[](const auto& Info) { return std::string(Info.param.Name); });

TEST(MakeRotFromZXResult, UprightKeepsYawWithoutRollOrPitch)
{
	EXPECT_MATH_NEAR(FRotator(0, 90, 0), UKML::MakeRotFromZX(FVector(0, 0, 1), FVector(0, 4, 0)), 1e-3f);
	// Upside down while still facing +X is expressed as a half roll, not as a half pitch with a
	// turned yaw.
	EXPECT_MATH_NEAR(FRotator(0, 0, 180), UKML::MakeRotFromZX(FVector(0, 0, -1), FVector(1, 0, 0)), 1e-3f);
}

TEST(RotatorFromAxes, RecoversRotatorFromItsAxes)
{
	for (const FRotator& R : SampleRotators)
	{
		const FRotator Back = UKML::RotatorFromAxes(R.GetAxisX(), R.GetAxisY(), R.GetAxisZ());
		// The comparison works modulo 360, so the sample yaw of 300 may come back as -60.
		EXPECT_MATH_NEAR(R, Back, 2e-3f);
	}
}

// Frames made of exact axes, facing sideways or straight down: the roll's atan2 meets signed zeros there, and which
// zero it meets (set by the pitch's sine and cosine) decides between a roll of 180 and -180, or 0 and -0.
TEST(RotatorFromAxes, ExactAxesKeepTheSignOfHalfTurnsAndZeros)
{
	struct FCase
	{
		FVector X;
		FVector Y;
		FVector Z;
		FRotator Expected;
	};
	// The fourth and fifth rows differ only in the sign of the zero in Z.Z, yet their rolls are
	// -180 and 180. Every minus sign on a zero matters in this table.
	const FCase Cases[] = {
		{{-0.f, -1.f, -0.f}, {-1.f, -0.f, -0.f}, {-0.f, 0.f, -1.f}, {-0.f, -90.f, 180.f}},
		{{-0.f, -1.f, -0.f}, {-1.f, -0.f, -0.f}, {-0.f, 0.f, 1.f}, {-0.f, -90.f, -180.f}},
		{{-0.f, -1.f, -0.f}, {1.f, -0.f, -0.f}, {-0.f, 0.f, -1.f}, {-0.f, -90.f, 0.f}},
		{{0.f, -0.f, -1.f}, {0.f, -1.f, -0.f}, {-1.f, -0.f, -0.f}, {-90.f, -0.f, -180.f}},
		{{0.f, -0.f, -1.f}, {0.f, -1.f, -0.f}, {-1.f, -0.f, 0.f}, {-90.f, -0.f, 180.f}},
		{{0.f, -0.f, -1.f}, {0.f, 1.f, -0.f}, {-1.f, -0.f, 0.f}, {-90.f, -0.f, 0.f}},
		{{0.f, 0.f, 1.f}, {0.f, -1.f, 0.f}, {-1.f, -0.f, 0.f}, {90.f, 0.f, 180.f}},
		{{0.f, 0.f, -1.f}, {0.f, -1.f, 0.f}, {-1.f, -0.f, -0.f}, {-90.f, 0.f, 180.f}},
		{{0.f, 0.f, -1.f}, {0.f, 1.f, -0.f}, {1.f, -0.f, -0.f}, {-90.f, 0.f, -0.f}},
	};
	// Compares bits because == takes 0 and -0 as equal, and Equals takes 180 and -180 as equal.
	const auto Bits = [](const FRotator& R) {
		return std::array{std::bit_cast<uint32>(R.Pitch), std::bit_cast<uint32>(R.Yaw), std::bit_cast<uint32>(R.Roll)};
	};
	for (const FCase& Case : Cases)
	{
		const FRotator R = UKML::RotatorFromAxes(Case.X, Case.Y, Case.Z);
		EXPECT_EQ(Bits(Case.Expected), Bits(R)) << "X " << Case.X << ", Y " << Case.Y << ", Z " << Case.Z << ": " << R;
	}
}

// Exact equality: the library functions must return the very same floats as the rotator's own
// methods.
TEST(DirectionVectors, MatchRotatorAxes)
{
	const FRotator R(20, -75, 40);
	EXPECT_EQ(UKML::GetForwardVector(R), R.Vector());
	EXPECT_EQ(UKML::GetRightVector(R), R.GetAxisY());
	EXPECT_EQ(UKML::GetUpVector(R), R.GetAxisZ());
}
