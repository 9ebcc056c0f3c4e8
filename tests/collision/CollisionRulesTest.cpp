/*
 * Tests the collision rules as free functions on proxies, without a scene or grid. Three tables of
 * named cases cover how two proxies answer each other, which conditions an overlap needs, and
 * where a segment enters a sphere. The pair checks are run with the arguments both ways round,
 * because callers may query from either side.
 */
#include "engine/world/collision/CollisionRules.h"

#include "CollisionTestProxies.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
struct FPairCase
{
	const char* Name;
	std::function<FCollisionProxy()> MakeA;
	std::function<FCollisionProxy()> MakeB;
	ECollisionResponse Response;
	bool bOverlap;
	friend void PrintTo(const FPairCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

// Weakens just the atmosphere's answer to dynamic objects. The unit's own answer is unchanged, so
// the pair shows that an Ignore from one side is enough.
FCollisionProxy AtmosphereIgnoringDynamic()
{
	FCollisionProxy Proxy = AtmosphereLike();
	Proxy.Responses.SetResponse(ECC_WorldDynamic, ECR_Ignore);
	return Proxy;
}

class PairResponseTest : public ::testing::TestWithParam<FPairCase>
{
};

// Both orders must agree: which side runs the query must not change the answer.
TEST_P(PairResponseTest, LesserResponseDecidesAndOnlyOverlapOverlaps)
{
	const FPairCase& Case = GetParam();
	const FCollisionProxy A = Case.MakeA();
	const FCollisionProxy B = Case.MakeB();
	EXPECT_EQ(PairResponse(A, B), Case.Response);
	EXPECT_EQ(PairResponse(B, A), Case.Response);
	EXPECT_EQ(ProxiesOverlap(A, B), Case.bOverlap);
	EXPECT_EQ(ProxiesOverlap(B, A), Case.bOverlap);
}

// The weaker of the two answers wins, with Ignore below Overlap and Overlap below Block.
// OverlapAll answers Overlap and BlockAll answers Block, so that pair gives Overlap; two planets
// both answer Block, and a blocking pair does not count as overlapping.
INSTANTIATE_TEST_SUITE_P(Profiles, PairResponseTest,
	::testing::Values(
		FPairCase{"UnitAtmosphere", [] { return UnitLike(); }, [] { return AtmosphereLike(); }, ECR_Overlap, true},
		FPairCase{"UnitPlanet", [] { return UnitLike(); }, [] { return PlanetLike(); }, ECR_Overlap, true},
		FPairCase{"UnitUnit", [] { return UnitLike(); }, [] { return UnitLike(); }, ECR_Block, false},
		FPairCase{"AtmospherePlanet", [] { return AtmosphereLike(); }, [] { return PlanetLike(); }, ECR_Overlap, true},
		FPairCase{"PlanetPlanet", [] { return PlanetLike(); }, [] { return PlanetLike(); }, ECR_Block, false},
		FPairCase{"BlockAllBlockAllDynamic", [] { return PlanetLike(); },
			[] { return ProxyFromProfile("BlockAllDynamic"); }, ECR_Block, false},
		FPairCase{"OverlapAllBlockAll", [] { return ProxyFromProfile("OverlapAll"); }, [] { return PlanetLike(); },
			ECR_Overlap, true},
		FPairCase{"OverlapAllOverlapAllDynamic", [] { return ProxyFromProfile("OverlapAll"); },
			[] { return ProxyFromProfile("OverlapAllDynamic"); }, ECR_Overlap, true},
		FPairCase{"IgnoreBeatsOverlap", [] { return UnitLike(); }, AtmosphereIgnoringDynamic, ECR_Ignore, false},
		FPairCase{"NoCollisionUnit", [] { return ProxyFromProfile("NoCollision"); }, [] { return UnitLike(); },
			ECR_Ignore, false}),
	[](const auto& Info) { return std::string(Info.param.Name); });

struct FOverlapCondition
{
	const char* Name;
	// Receives both proxies by reference and alters them before the check, so a case states just
	// its difference from the overlapping start.
	std::function<void(FCollisionProxy& A, FCollisionProxy& B)> Change;
	bool bOverlap;
	friend void PrintTo(const FOverlapCondition& Case, std::ostream* Out) { *Out << Case.Name; }
};

class OverlapConditionTest : public ::testing::TestWithParam<FOverlapCondition>
{
};

// A and B start as an overlapping unit and atmosphere 150 apart with radii 100 and 100.
TEST_P(OverlapConditionTest, EveryConditionIsNeeded)
{
	FCollisionProxy A = UnitLike({0.f, 0.f, 0.f}, 100.f);
	FCollisionProxy B = AtmosphereLike({150.f, 0.f, 0.f}, 100.f);
	GetParam().Change(A, B);
	EXPECT_EQ(ProxiesOverlap(A, B), GetParam().bOverlap);
	EXPECT_EQ(ProxiesOverlap(B, A), GetParam().bOverlap);
}

// A case that expects false spoils one condition and leaves the others met. NegativeRadius needs a
// check of its own: 100 and -300 sum to -200, whose square 40000 exceeds the squared distance
// 22500, so comparing squares alone would report an overlap.
INSTANTIATE_TEST_SUITE_P(Conditions, OverlapConditionTest,
	::testing::Values(FOverlapCondition{"AsIs", [](FCollisionProxy&, FCollisionProxy&) {}, true},
		FOverlapCondition{
			"EventsOffOnA", [](FCollisionProxy& A, FCollisionProxy&) { A.bGenerateOverlapEvents = false; }, false},
		FOverlapCondition{
			"EventsOffOnB", [](FCollisionProxy&, FCollisionProxy& B) { B.bGenerateOverlapEvents = false; }, false},
		FOverlapCondition{
			"QueryOnly", [](FCollisionProxy& A, FCollisionProxy&) { A.Enabled = ECollisionEnabled::QueryOnly; }, true},
		FOverlapCondition{"PhysicsOnly",
			[](FCollisionProxy& A, FCollisionProxy&) { A.Enabled = ECollisionEnabled::PhysicsOnly; }, false},
		FOverlapCondition{"NoCollision",
			[](FCollisionProxy&, FCollisionProxy& B) { B.Enabled = ECollisionEnabled::NoCollision; }, false},
		FOverlapCondition{"ZeroRadius",
			[](FCollisionProxy&, FCollisionProxy& B) {
				// B also moves onto A's centre, where the distance 0 is below the radius sum 100.
				// The zero radius itself must therefore rule the pair out.
				B.Radius = 0.f;
				B.Center = {};
			},
			false},
		FOverlapCondition{"NegativeRadius", [](FCollisionProxy& A, FCollisionProxy&) { A.Radius = -300.f; }, false},
		FOverlapCondition{"JustTouching",
			[](FCollisionProxy&, FCollisionProxy& B) {
				// The distance 200 equals the radius sum, and touching does not count: the
				// comparison has to be strict.
				B.Center = {200.f, 0.f, 0.f};
			},
			false},
		FOverlapCondition{"JustInside",
			[](FCollisionProxy&, FCollisionProxy& B) {
				B.Center = {199.9f, 0.f, 0.f};
			},
			true},
		FOverlapCondition{"NaNCentre", [](FCollisionProxy&, FCollisionProxy& B) { B.Center.Y = std::nanf(""); }, false},
		FOverlapCondition{"InfiniteRadius",
			[](FCollisionProxy& A, FCollisionProxy&) { A.Radius = std::numeric_limits<float>::infinity(); }, false}),
	[](const auto& Info) { return std::string(Info.param.Name); });

struct FSegmentCase
{
	const char* Name;
	FVector Start;
	FVector End;
	bool bHit;
	// Fraction of the way from Start to End, from 0 to 1. It is not compared when bHit is false.
	double Time;
	bool bInside;
	friend void PrintTo(const FSegmentCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class SegmentSphereTest : public ::testing::TestWithParam<FSegmentCase>
{
};

// Sphere of radius 100 at (500, 0, 0).
TEST_P(SegmentSphereTest, EntersAtTheNearSurface)
{
	const FSegmentCase& Case = GetParam();
	const std::optional<FSegmentEntry> Entry =
		SegmentEntersSphere(Case.Start, Case.End - Case.Start, {500.f, 0.f, 0.f}, 100.f);
	// Must come before the values are read. An expected miss passes here with Entry empty, which
	// is why the block below is still guarded.
	ASSERT_EQ(Entry.has_value(), Case.bHit);
	if (Entry)
	{
		EXPECT_NEAR(Entry->Time, Case.Time, 1e-6);
		EXPECT_EQ(Entry->bStartInside, Case.bInside);
	}
}

// Through enters at x = 400 of 1000, hence 0.4; EndsInside reaches the same point on a segment of
// 450, hence 400/450. Ending exactly on the surface is a hit at 1, one unit short is a miss.
// StartsInside begins about 22 from the centre and so hits at 0, as does a segment of no length
// inside the sphere.
INSTANTIATE_TEST_SUITE_P(Geometry, SegmentSphereTest,
	::testing::Values(FSegmentCase{"Through", {0.f, 0.f, 0.f}, {1000.f, 0.f, 0.f}, true, 0.4, false},
		FSegmentCase{"EndsInside", {0.f, 0.f, 0.f}, {450.f, 0.f, 0.f}, true, 400.0 / 450.0, false},
		FSegmentCase{"EndsOnSurface", {0.f, 0.f, 0.f}, {400.f, 0.f, 0.f}, true, 1.0, false},
		FSegmentCase{"EndsShort", {0.f, 0.f, 0.f}, {399.f, 0.f, 0.f}, false, 0.0, false},
		FSegmentCase{"PointsAway", {0.f, 0.f, 0.f}, {-1000.f, 0.f, 0.f}, false, 0.0, false},
		FSegmentCase{"PassesBeside", {0.f, 101.f, 0.f}, {1000.f, 101.f, 0.f}, false, 0.0, false},
		FSegmentCase{"StartsInside", {520.f, 10.f, 0.f}, {2000.f, 0.f, 0.f}, true, 0.0, true},
		FSegmentCase{"StartsBeyondGoingAway", {700.f, 0.f, 0.f}, {900.f, 0.f, 0.f}, false, 0.0, false},
		FSegmentCase{"ZeroLengthOutside", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false, 0.0, false},
		FSegmentCase{"ZeroLengthInside", {500.f, 0.f, 0.f}, {500.f, 0.f, 0.f}, true, 0.0, true}),
	[](const auto& Info) { return std::string(Info.param.Name); });
}
