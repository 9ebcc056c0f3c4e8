/*
 * Traces lines through a small collision scene and checks which proxy is hit, how far away and
 * with what normal. The fixture builds a fresh scene for each test, and Trace writes its result
 * into the shared Hit, which the test reads before tracing again. Several tests first add, update
 * or remove proxies to change what the line meets.
 */
#include "engine/world/collision/CollisionScene.h"

#include "CollisionTestProxies.h"

#include <array>

namespace
{
// Three blocking spheres of radius 100 in a row along +X, at 1000, 2000 and 3000.
class CollisionTraceTest : public ::testing::Test
{
protected:
	static FCollisionProxy Blocker(float X, uint64 Owner)
	{
		FCollisionProxy Proxy = PlanetLike({X, 0.f, 0.f}, 100.f);
		Proxy.Owner = Owner;
		return Proxy;
	}

	bool Trace(const FVector& Start, const FVector& End, ECollisionChannel Channel = ECC_Visibility,
		std::span<const uint64> Ignore = {})
	{
		return Scene.LineTraceSingle(Start, End, Channel, Ignore, Hit);
	}

	FCollisionScene Scene;
	// Scene must stay declared above these ids, because members are initialised in declaration
	// order and each initialiser adds to it.
	FCollisionProxyId Near = Scene.Add(Blocker(1000.f, 7));
	FCollisionProxyId Middle = Scene.Add(Blocker(2000.f, 8));
	FCollisionProxyId Far = Scene.Add(Blocker(3000.f, 9));
	FTraceHit Hit;
};

TEST_F(CollisionTraceTest, FirstOfSeveralFillsTheHit)
{
	ASSERT_TRUE(Trace({0.f, 0.f, 0.f}, {4000.f, 0.f, 0.f}));
	EXPECT_EQ(Hit.Proxy, Near);
	// The near surface lies at 1000 - 100 = 900, and Time is that distance as a fraction of the
	// 4000 long line.
	EXPECT_FLOAT_EQ(Hit.Distance, 900.f);
	EXPECT_FLOAT_EQ(Hit.Time, 900.f / 4000.f);
	EXPECT_FLOAT_EQ(Hit.Location.X, 900.f);
	EXPECT_FLOAT_EQ(Hit.Normal.X, -1.f);
	EXPECT_FALSE(Hit.bStartPenetrating);
}

TEST_F(CollisionTraceTest, BackwardsFindsTheOtherEnd)
{
	ASSERT_TRUE(Trace({4000.f, 0.f, 0.f}, {0.f, 0.f, 0.f}));
	EXPECT_EQ(Hit.Proxy, Far);
	// The far sphere's back surface is at 3100, again 900 from the start at 4000, and the normal
	// now points along +X.
	EXPECT_FLOAT_EQ(Hit.Distance, 900.f);
	EXPECT_FLOAT_EQ(Hit.Normal.X, 1.f);
}

TEST_F(CollisionTraceTest, IgnoredOwnersAreSeenThrough)
{
	const std::array<uint64, 2> Ignore = {7, 8};
	ASSERT_TRUE(Trace({0.f, 0.f, 0.f}, {4000.f, 0.f, 0.f}, ECC_Visibility, Ignore));
	EXPECT_EQ(Hit.Proxy, Far);
	EXPECT_FLOAT_EQ(Hit.Distance, 2900.f);
}

TEST_F(CollisionTraceTest, StartingInsideHitsAtZeroAndPenetrates)
{
	ASSERT_TRUE(Trace({2050.f, 0.f, 0.f}, {4000.f, 0.f, 0.f}));
	EXPECT_EQ(Hit.Proxy, Middle);
	// 2050 is 50 from the centre of the middle sphere, so the hit stays at the start point and its
	// normal points from the centre towards it.
	EXPECT_EQ(Hit.Distance, 0.f);
	EXPECT_EQ(Hit.Time, 0.f);
	EXPECT_TRUE(Hit.bStartPenetrating);
	EXPECT_FLOAT_EQ(Hit.Location.X, 2050.f);
	EXPECT_FLOAT_EQ(Hit.Normal.X, 1.f);
}

TEST_F(CollisionTraceTest, SphereBeyondEndIsNotHit)
{
	// 899 ends one unit short of the surface at 900. The next line starts behind the first
	// sphere's back at 1100 and ends 50 short of 1900.
	EXPECT_FALSE(Trace({0.f, 0.f, 0.f}, {899.f, 0.f, 0.f}));
	EXPECT_FALSE(Trace({1200.f, 0.f, 0.f}, {1850.f, 0.f, 0.f}));
	// Ending exactly on the surface at 1900 counts as a hit.
	ASSERT_TRUE(Trace({1200.f, 0.f, 0.f}, {1900.f, 0.f, 0.f}));
	EXPECT_EQ(Hit.Proxy, Middle);
}

TEST_F(CollisionTraceTest, ChannelNotBlockedPassesThrough)
{
	for (const ECollisionResponse Response : {ECR_Ignore, ECR_Overlap})
	{
		FCollisionProxy Proxy = *Scene.Find(Near);
		Proxy.Responses.SetResponse(ECC_Camera, Response);
		ASSERT_TRUE(Scene.Update(Near, Proxy));
		ASSERT_TRUE(Trace({0.f, 0.f, 0.f}, {4000.f, 0.f, 0.f}, ECC_Camera));
		EXPECT_EQ(Hit.Proxy, Middle) << int(Response);
		// The same proxy must still block Visibility, which shows that the response is looked up
		// per channel.
		ASSERT_TRUE(Trace({0.f, 0.f, 0.f}, {4000.f, 0.f, 0.f}, ECC_Visibility));
		EXPECT_EQ(Hit.Proxy, Near) << int(Response);
	}
}

TEST_F(CollisionTraceTest, UnitLikeProxyDoesNotBlockWorldStaticTraces)
{
	const FCollisionProxyId Unit = Scene.Add(UnitLike({500.f, 0.f, 0.f}, 100.f));
	ASSERT_TRUE(Trace({0.f, 0.f, 0.f}, {4000.f, 0.f, 0.f}, ECC_WorldStatic));
	EXPECT_EQ(Hit.Proxy, Near);
	ASSERT_TRUE(Trace({0.f, 0.f, 0.f}, {4000.f, 0.f, 0.f}, ECC_WorldDynamic));
	EXPECT_EQ(Hit.Proxy, Unit);
}

TEST_F(CollisionTraceTest, QueryDisabledProxiesDoNotBlock)
{
	for (const ECollisionEnabled::Type Enabled : {ECollisionEnabled::NoCollision, ECollisionEnabled::PhysicsOnly})
	{
		FCollisionProxy Proxy = *Scene.Find(Near);
		Proxy.Enabled = Enabled;
		ASSERT_TRUE(Scene.Update(Near, Proxy));
		ASSERT_TRUE(Trace({0.f, 0.f, 0.f}, {4000.f, 0.f, 0.f}));
		EXPECT_EQ(Hit.Proxy, Middle) << int(Enabled);
	}
}

TEST_F(CollisionTraceTest, EqualDistancesResolveToTheSmallestId)
{
	// Two copies placed in reverse id order on the same spot, one small and one on the large list.
	Scene.Remove(Near);
	const FCollisionProxyId Small = Scene.Add(Blocker(1000.f, 1));
	FCollisionProxy Wide = Blocker(0.f, 2);
	// The sphere reaches from -198900 to 900 on X, so it contains the origin while the others
	// begin at 900.
	Wide.Center = {-99000.f, 0.f, 0.f};
	Wide.Radius = 99900.f;
	const FCollisionProxyId Large = Scene.Add(Wide);
	const FCollisionProxyId Twin = Scene.Add(Blocker(1000.f, 3));
	ASSERT_TRUE(Trace({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}));
	EXPECT_EQ(Hit.Proxy, Large);
	// At X = 1000 this line stays at least 100000 from the wide sphere's centre, outside its
	// radius of 99900, so the two small spheres tie at distance 400.
	ASSERT_TRUE(Trace({1000.f, 500.f, 0.f}, {1000.f, -500.f, 0.f}));
	EXPECT_EQ(Hit.Proxy, std::min(Small, Twin));
}

TEST_F(CollisionTraceTest, LongDiagonalTraceAcrossManyCells)
{
	const FCollisionProxyId Corner = Scene.Add(PlanetLike({-40000.f, -40000.f, -40000.f}, 50.f));
	ASSERT_TRUE(Trace({-50000.f, -50000.f, -50000.f}, {50000.f, 50000.f, 50000.f}));
	EXPECT_EQ(Hit.Proxy, Corner);
	// The start is 10000 away from the centre on each axis, so the surface is at about 17320.5 -
	// 50 = 17270.5.
	EXPECT_NEAR(Hit.Distance, 10000.f * std::sqrt(3.f) - 50.f, 0.05f);
}
}
