/*
 * Exercises the scene through its public calls: proxies are added, changed by Update() or removed,
 * and queries then show whether the change took effect on both sides of a pair. The fixture is
 * small enough to work out by hand, so expected overlaps are written as exact lists. Later cases
 * feed it stale or made-up ids, extreme shapes and unusable settings, which it must refuse or
 * absorb without losing its other answers.
 */
#include "engine/world/collision/CollisionScene.h"

#include "CollisionTestProxies.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A unit inside an atmosphere around a planet, plus a second unit beside the first.
class CollisionSceneTest : public ::testing::Test
{
protected:
	std::vector<FCollisionProxyId> Overlaps(FCollisionProxyId Id) const
	{
		std::vector<FCollisionProxyId> Out{12345u}; // stale contents must be replaced
		Scene.QueryOverlaps(Id, Out);
		return Out;
	}

	// Scene has to be declared before the ids, since members are initialised in order and the ids
	// come from Scene.Add().
	FCollisionScene Scene;
	FCollisionProxyId Planet = Scene.Add(PlanetLike({0.f, 0.f, 0.f}, 500.f));
	FCollisionProxyId Atmosphere = Scene.Add(AtmosphereLike({0.f, 0.f, 0.f}, 800.f));
	// The unit reaches the planet because 550 is less than 500 + 60. The other unit at 650 does
	// not, yet lies within the atmosphere's 800 + 60. The units are 100 apart with radii summing
	// to 120, so they intersect, but they block each other and are not reported.
	FCollisionProxyId Unit = Scene.Add(UnitLike({0.f, 0.f, 550.f}, 60.f));
	FCollisionProxyId OtherUnit = Scene.Add(UnitLike({0.f, 0.f, 650.f}, 60.f));
};

TEST_F(CollisionSceneTest, UnitOverlapsPlanetAndAtmosphereButNotTheUnitItBlocks)
{
	EXPECT_THAT(Overlaps(Unit), ElementsAre(Planet, Atmosphere));
	EXPECT_THAT(Overlaps(Planet), ElementsAre(Atmosphere, Unit));
	EXPECT_THAT(Overlaps(Atmosphere), ElementsAre(Planet, Unit, OtherUnit));
}

TEST_F(CollisionSceneTest, OverlapEventsOffOnEitherSideHidesThePair)
{
	// A copy is edited and handed to Update(), the call that tells the scene about a change.
	FCollisionProxy Quiet = *Scene.Find(Atmosphere);
	Quiet.bGenerateOverlapEvents = false;
	ASSERT_TRUE(Scene.Update(Atmosphere, Quiet));
	EXPECT_THAT(Overlaps(Unit), ElementsAre(Planet));
	EXPECT_THAT(Overlaps(Atmosphere), IsEmpty());
}

TEST_F(CollisionSceneTest, NoCollisionLeavesQueriesUntilSwitchedBack)
{
	FCollisionProxy Proxy = *Scene.Find(Planet);
	Proxy.Enabled = ECollisionEnabled::NoCollision;
	ASSERT_TRUE(Scene.Update(Planet, Proxy));
	EXPECT_THAT(Overlaps(Unit), ElementsAre(Atmosphere));
	EXPECT_THAT(Overlaps(Planet), IsEmpty());

	Proxy.Enabled = ECollisionEnabled::QueryAndPhysics;
	ASSERT_TRUE(Scene.Update(Planet, Proxy));
	EXPECT_THAT(Overlaps(Unit), ElementsAre(Planet, Atmosphere));
}

TEST_F(CollisionSceneTest, UpdateMovesTheProxyOutOfAndBackIntoRange)
{
	FCollisionProxy Moved = *Scene.Find(Unit);
	Moved.Center = {5000.f, 0.f, 0.f};
	ASSERT_TRUE(Scene.Update(Unit, Moved));
	EXPECT_THAT(Overlaps(Unit), IsEmpty());
	EXPECT_THAT(Overlaps(Planet), ElementsAre(Atmosphere));

	// 750 from the centre lies beyond the planet's reach of 560 but within the atmosphere's 860,
	// so one of the two overlaps returns.
	Moved.Center = {0.f, 750.f, 0.f};
	ASSERT_TRUE(Scene.Update(Unit, Moved));
	EXPECT_THAT(Overlaps(Unit), ElementsAre(Atmosphere));
	EXPECT_EQ(Scene.Find(Unit)->Center.Y, 750.f);
}

TEST_F(CollisionSceneTest, GrowingPastTheLargeLimitAndShrinkingBackKeepsAnswers)
{
	FCollisionProxy Proxy = *Scene.Find(OtherUnit);
	// At 3000 the proxy is clear of everything while small, so the overlaps that follow come from
	// its radius alone.
	Proxy.Center = {0.f, 0.f, 3000.f};
	Proxy.Responses.SetResponse(ECC_WorldDynamic, ECR_Overlap);
	ASSERT_TRUE(Scene.Update(OtherUnit, Proxy));
	EXPECT_THAT(Overlaps(OtherUnit), IsEmpty());

	// Now answering dynamic things with overlap, it also overlaps the unit.
	Proxy.Radius = 20000.f;
	ASSERT_TRUE(Scene.Update(OtherUnit, Proxy));
	// The unit still answers Block, but the weaker Overlap on this side decides, so the pair is
	// now reported from both ends.
	EXPECT_THAT(Overlaps(OtherUnit), ElementsAre(Planet, Atmosphere, Unit));
	EXPECT_THAT(Overlaps(Unit), ElementsAre(Planet, Atmosphere, OtherUnit));
	EXPECT_THAT(Overlaps(Planet), ElementsAre(Atmosphere, Unit, OtherUnit));

	Proxy.Radius = 60.f;
	ASSERT_TRUE(Scene.Update(OtherUnit, Proxy));
	EXPECT_THAT(Overlaps(OtherUnit), IsEmpty());
	EXPECT_THAT(Overlaps(Planet), ElementsAre(Atmosphere, Unit));
}

TEST_F(CollisionSceneTest, RemovedProxyVanishesAndItsIdStaysDead)
{
	ASSERT_TRUE(Scene.Remove(Planet));
	EXPECT_EQ(Scene.Find(Planet), nullptr);
	EXPECT_THAT(Overlaps(Unit), ElementsAre(Atmosphere));
	EXPECT_FALSE(Scene.Remove(Planet));
	EXPECT_FALSE(Scene.Update(Planet, PlanetLike()));

	// The freed slot is reused, but the old id must not reach the newcomer.
	const FCollisionProxyId Newcomer = Scene.Add(PlanetLike({0.f, 0.f, 0.f}, 500.f));
	EXPECT_NE(Newcomer, Planet);
	EXPECT_EQ(Scene.Find(Planet), nullptr);
	EXPECT_THAT(Overlaps(Planet), IsEmpty());
	// Order is left open because the test makes no assumption about how the new id compares with
	// the atmosphere's.
	EXPECT_THAT(Overlaps(Unit), ::testing::UnorderedElementsAre(Atmosphere, Newcomer));
}

TEST_F(CollisionSceneTest, UnknownIdsAreRefusedQuietly)
{
	// The last id differs from Unit in a single high bit, so matching low bits must not be enough
	// to reach a proxy.
	for (const FCollisionProxyId Bogus : {InvalidCollisionProxyId, 0xffffffffu, Unit + 1000u, Unit ^ (1u << 30)})
	{
		EXPECT_EQ(Scene.Find(Bogus), nullptr) << Bogus;
		EXPECT_FALSE(Scene.Update(Bogus, UnitLike())) << Bogus;
		EXPECT_FALSE(Scene.Remove(Bogus)) << Bogus;
		EXPECT_THAT(Overlaps(Bogus), IsEmpty()) << Bogus;
	}
	EXPECT_EQ(Scene.Num(), 4);
}

TEST(CollisionSceneHostileShapes, NonFiniteOrHugeProxiesDoNotBreakTheScene)
{
	FCollisionScene Scene;
	const FCollisionProxyId Unit = Scene.Add(UnitLike({0.f, 0.f, 0.f}, 50.f));
	const FCollisionProxyId NaN = Scene.Add(PlanetLike({std::nanf(""), 0.f, 0.f}, 50.f));
	// These coordinates are finite, but their squares overflow a float, so distances to this proxy
	// need care.
	const FCollisionProxyId Far = Scene.Add(PlanetLike({3e38f, -3e38f, 0.f}, 50.f));
	const FCollisionProxyId Huge = Scene.Add(PlanetLike({0.f, 0.f, 0.f}, 3e38f));
	std::vector<FCollisionProxyId> Out;
	Scene.QueryOverlaps(Unit, Out);
	// A radius of 3e38 is still finite and therefore valid: Huge overlaps the unit, while NaN and
	// Far stay out of the answer.
	EXPECT_THAT(Out, ElementsAre(Huge));
	Scene.QueryOverlaps(NaN, Out);
	EXPECT_THAT(Out, IsEmpty());
	Scene.QueryOverlaps(Far, Out);
	EXPECT_THAT(Out, IsEmpty());

	FTraceHit Hit;
	// The length 2e38 still fits in a float, whose largest value is about 3.4e38, and the start
	// lies inside Huge. The next trace is 6e38 long and does not fit.
	ASSERT_TRUE(Scene.LineTraceSingle({-1e38f, 0.f, 0.f}, {1e38f, 0.f, 0.f}, ECC_Visibility, {}, Hit));
	EXPECT_EQ(Hit.Proxy, Huge);
	// A segment whose length overflows a float cannot be measured and is refused.
	EXPECT_FALSE(Scene.LineTraceSingle({-3e38f, 0.f, 0.f}, {3e38f, 0.f, 0.f}, ECC_Visibility, {}, Hit));
	EXPECT_FALSE(Scene.LineTraceSingle({std::nanf(""), 0.f, 0.f}, {1.f, 0.f, 0.f}, ECC_Visibility, {}, Hit));
	// This segment starts inside Huge, so the channel number outside the table is what makes it
	// miss.
	EXPECT_FALSE(Scene.LineTraceSingle({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, ECollisionChannel(200), {}, Hit));
}

TEST(CollisionSceneSettings, NonsenseCellSizesFallBackAndStillWork)
{
	// The last size is positive but useless: a sphere of radius 100 would span about 2e32 cells
	// along an axis, far more than an int32 can number.
	for (const float CellSize : {0.f, -5.f, std::nanf(""), 1e-30f})
	{
		FCollisionScene Scene({CellSize, 0});
		const FCollisionProxyId A = Scene.Add(AtmosphereLike({0.f, 0.f, 0.f}, 100.f));
		const FCollisionProxyId B = Scene.Add(UnitLike({150.f, 0.f, 0.f}, 100.f));
		std::vector<FCollisionProxyId> Out;
		Scene.QueryOverlaps(A, Out);
		EXPECT_THAT(Out, ElementsAre(B)) << CellSize;
	}
}
}
