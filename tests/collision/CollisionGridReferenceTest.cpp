/*
 * Plays one random history into two places, the scene under test and a plain map from id to proxy,
 * and compares the scene's answers with a scan of that map. A frame checks overlaps, then traces,
 * and then changes some proxies in both places alike. The two must never drift apart, so a change
 * to the scene needs its twin in the map. Randomness comes from one seeded generator, which makes
 * the order of draws part of a case: an added draw changes all that follows.
 */
#include "engine/world/collision/CollisionRules.h"
#include "engine/world/collision/CollisionScene.h"

#include "CollisionTestProxies.h"

#include <algorithm>
#include <map>
#include <random>

namespace
{
// The scene's grid answers must match a brute-force scan of every proxy, on random scenes that
// keep moving, growing past the large-proxy limit, shrinking, switching off and being replaced.
struct FReferenceCase
{
	const char* Name;
	uint32 Seed;
	FCollisionSceneSettings Settings;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const FReferenceCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

class CollisionGridReferenceTest : public ::testing::TestWithParam<FReferenceCase>
{
protected:
	static constexpr float WorldHalfSize = 6000.f;

	float Uniform(float Lo, float Hi) { return std::uniform_real_distribution<float>(Lo, Hi)(Random); }
	bool Chance(double P) { return std::bernoulli_distribution(P)(Random); }
	FVector RandomPoint(float HalfSize)
	{
		return {Uniform(-HalfSize, HalfSize), Uniform(-HalfSize, HalfSize), Uniform(-HalfSize, HalfSize)};
	}

	FCollisionProxy RandomProxy()
	{
		const FVector Center = RandomPoint(WorldHalfSize);
		// About 20 of the 250 starting proxies come out large, from 2000 up to 9000, wide enough
		// to cover much of the world; the rest stay at 700 or less.
		const float Radius = Chance(0.08) ? Uniform(2000.f, 9000.f) : Uniform(5.f, 700.f);
		FCollisionProxy Proxy;
		switch (std::uniform_int_distribution<int>(0, 4)(Random))
		{
		case 0: Proxy = UnitLike(Center, Radius); break;
		case 1: Proxy = AtmosphereLike(Center, Radius); break;
		case 2: Proxy = PlanetLike(Center, Radius); break;
		case 3: Proxy = ProxyFromProfile("OverlapAll", Center, Radius); break;
		default: Proxy = ProxyFromProfile("OverlapAllDynamic", Center, Radius); break;
		}
		Proxy.bGenerateOverlapEvents = Chance(0.9);
		if (Chance(0.05))
		{
			Proxy.Enabled = Chance(0.5) ? ECollisionEnabled::NoCollision : ECollisionEnabled::PhysicsOnly;
		}
		// Owners share the range 1 to 20 with the ignored owner in CheckTraces(), so ignoring one
		// drops about 12 of 250 proxies.
		Proxy.Owner = std::uniform_int_distribution<uint64>(1, 20)(Random);
		return Proxy;
	}

	// Changes the caller's proxy in place and leaves the scene untouched; the caller has to pass
	// the result to Update(). Centres are not clamped, so proxies may wander beyond WorldHalfSize.
	void Mutate(FCollisionProxy& Proxy)
	{
		Proxy.Center = Proxy.Center + RandomPoint(1500.f);
		if (Chance(0.1))
		{
			Proxy.Radius = Chance(0.3) ? Uniform(2000.f, 9000.f) : Uniform(5.f, 700.f);
		}
		if (Chance(0.05))
		{
			// QueryOnly here lets a proxy that was out of queries come back into them.
			Proxy.Enabled = Chance(0.5) ? ECollisionEnabled::NoCollision : ECollisionEnabled::QueryOnly;
		}
		// The scene groups proxies by how they answer each other: a proxy must follow when that changes in place.
		if (Chance(0.05))
		{
			const FCollisionProxy Other = RandomProxy();
			Proxy.ObjectType = Other.ObjectType;
			Proxy.Responses = Other.Responses;
		}
		if (Chance(0.05))
		{
			Proxy.bGenerateOverlapEvents = !Proxy.bGenerateOverlapEvents;
		}
	}

	void CheckOverlaps() const
	{
		// Got is reused from one query to the next, so results left over from an earlier proxy
		// would show as a mismatch.
		std::vector<FCollisionProxyId> Got;
		for (const auto& [Id, Proxy] : Reference)
		{
			std::vector<FCollisionProxyId> Expected;
			for (const auto& [OtherId, Other] : Reference)
			{
				if (OtherId != Id && ProxiesOverlap(Proxy, Other))
				{
					Expected.push_back(OtherId);
				}
			}
			Scene.QueryOverlaps(Id, Got);
			// Compares order as well as content: the map is walked by ascending id, so the scene
			// must return its overlaps that way too.
			ASSERT_EQ(Got, Expected) << "proxy " << Id;
		}
	}

	void CheckTraces()
	{
		const ECollisionChannel Channels[] = {ECC_WorldStatic, ECC_WorldDynamic, ECC_Visibility};
		for (int Trace = 0; Trace < 80; ++Trace)
		{
			const FVector Start = RandomPoint(WorldHalfSize * 1.5f);
			// Half the segments may cross the whole world; the others run at most 800 along an
			// axis, which tests traces that stay near their start.
			const FVector End = Chance(0.5) ? RandomPoint(WorldHalfSize * 1.5f) : Start + RandomPoint(800.f);
			const ECollisionChannel Channel = Channels[Trace % 3];
			const uint64 Ignored[] = {std::uniform_int_distribution<uint64>(1, 20)(Random)};
			const std::span<const uint64> Ignore =
				Chance(0.5) ? std::span<const uint64>(Ignored) : std::span<const uint64>();

			FTraceHit Hit;
			const bool bHit = Scene.LineTraceSingle(Start, End, Channel, Ignore, Hit);
			const std::optional<std::pair<double, FCollisionProxyId>> Expected =
				BruteForceTrace(Start, End, Channel, Ignore);
			ASSERT_EQ(bHit, Expected.has_value()) << "trace " << Trace;
			if (bHit)
			{
				EXPECT_EQ(Hit.Proxy, Expected->second) << "trace " << Trace;
				EXPECT_FLOAT_EQ(Hit.Time, float(Expected->first)) << "trace " << Trace;
			}
		}
	}

	std::optional<std::pair<double, FCollisionProxyId>> BruteForceTrace(
		const FVector& Start, const FVector& End, ECollisionChannel Channel, std::span<const uint64> Ignore) const
	{
		std::optional<std::pair<double, FCollisionProxyId>> Best;
		for (const auto& [Id, Proxy] : Reference)
		{
			if (!BlocksTraceChannel(Proxy, Channel) ||
				std::find(Ignore.begin(), Ignore.end(), Proxy.Owner) != Ignore.end())
			{
				continue;
			}
			if (const std::optional<FSegmentEntry> Entry =
					SegmentEntersSphere(Start, End - Start, Proxy.Center, Proxy.Radius))
			{
				const std::pair<double, FCollisionProxyId> Candidate{Entry->Time, Id};
				// Pairs compare by time first and id second, so a tie goes to the lower id: {0.25,
				// 7} against {0.25, 3} keeps proxy 3. The scene must break ties the same way.
				Best = Best ? std::min(*Best, Candidate) : Candidate;
			}
		}
		return Best;
	}

	void StepFrame()
	{
		// The ids are copied first because the loop below erases from and inserts into the map.
		// Proxies added during a frame are not visited until the next one.
		std::vector<FCollisionProxyId> Ids;
		for (const auto& [Id, Proxy] : Reference)
		{
			Ids.push_back(Id);
		}
		for (const FCollisionProxyId Id : Ids)
		{
			if (Chance(0.04))
			{
				ASSERT_TRUE(Scene.Remove(Id));
				Reference.erase(Id);
				// A removed proxy is replaced at once, which holds the population at 250.
				AddRandom();
			}
			else if (Chance(0.4))
			{
				// Edits the map's entry by reference and then sends that same value to the scene,
				// so both sides hold equal proxies.
				FCollisionProxy& Proxy = Reference[Id];
				Mutate(Proxy);
				ASSERT_TRUE(Scene.Update(Id, Proxy));
			}
		}
	}

	void AddRandom()
	{
		const FCollisionProxy Proxy = RandomProxy();
		const FCollisionProxyId Id = Scene.Add(Proxy);
		ASSERT_NE(Id, InvalidCollisionProxyId);
		Reference[Id] = Proxy;
	}

	std::mt19937 Random{GetParam().Seed};
	FCollisionScene Scene{GetParam().Settings};
	std::map<FCollisionProxyId, FCollisionProxy> Reference;
};

TEST_P(CollisionGridReferenceTest, MatchesBruteForceWhileProxiesMove)
{
	for (int Index = 0; Index < 250; ++Index)
	{
		AddRandom();
	}
	for (int Frame = 0; Frame < 12; ++Frame)
	{
		SCOPED_TRACE(::testing::Message() << "frame " << Frame);
		CheckOverlaps();
		CheckTraces();
		StepFrame();
		ASSERT_EQ(Scene.Num(), int32(Reference.size()));
	}
}

// The cell sizes pull in opposite directions. At 150 a sphere of radius 700 spans about ten cells
// along an axis, while at 50000 the starting centres, all within 6000 of the origin, fall into
// just cells -1 and 0 on each axis.
INSTANTIATE_TEST_SUITE_P(Scenes, CollisionGridReferenceTest,
	::testing::Values(FReferenceCase{"DefaultCells", 1, {}}, FReferenceCase{"DefaultCellsOtherSeed", 77, {}},
		FReferenceCase{"SmallCellsManyLarge", 5, {150.f, 27}}, FReferenceCase{"OneCellPerProxy", 9, {300.f, 1}},
		FReferenceCase{"HugeCells", 13, {50000.f, 8}}),
	[](const auto& Info) { return std::string(Info.param.Name); });
}
