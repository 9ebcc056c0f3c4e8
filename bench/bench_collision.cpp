/*
 * Times a collision scene under two loads: moving proxies that update and then query their
 * overlaps, and single line traces through spheres that stand still. Both benchmarks fill the
 * scene from a fixed random seed before the timed loop, so repeated runs meet the same layout. The
 * moving case keeps its own copy of each proxy beside the id the scene gave it, changes the copy
 * and hands it back under that id before querying.
 */
#include "engine/world/collision/CollisionProfile.h"
#include "engine/world/collision/CollisionScene.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr float WorldHalfSize = 20000.f;

// A profile name that is not found leaves the enabled state, object type and responses at the
// proxy's defaults; centre, radius and overlap events are set either way.
FCollisionProxy FromProfile(const char* Profile, const FVector& Center, float Radius)
{
	FCollisionProxy Proxy;
	if (const std::optional<FCollisionProfileSettings> Settings = FindCollisionProfile(Profile))
	{
		Proxy.Enabled = Settings->Enabled;
		Proxy.ObjectType = Settings->ObjectType;
		Proxy.Responses = Settings->Responses;
	}
	Proxy.Center = Center;
	Proxy.Radius = Radius;
	Proxy.bGenerateOverlapEvents = true;
	return Proxy;
}

FVector RandomPoint(std::mt19937& Random, float HalfSize)
{
	std::uniform_real_distribution<float> Axis(-HalfSize, HalfSize);
	return {Axis(Random), Axis(Random), Axis(Random)};
}

// Bounces inside the world box so the population keeps its density frame after frame.
void Advance(FVector& Position, FVector& Velocity)
{
	Position = Position + Velocity;
	float* const P[3] = {&Position.X, &Position.Y, &Position.Z};
	float* const V[3] = {&Velocity.X, &Velocity.Y, &Velocity.Z};
	for (int Axis = 0; Axis < 3; ++Axis)
	{
		// Only the velocity turns, the position is not clamped: X at 19,990 with a step of 30 goes
		// to 20,020, and the next frame brings it back to 19,990.
		if (*P[Axis] > WorldHalfSize || *P[Axis] < -WorldHalfSize)
		{
			*V[Axis] = -*V[Axis];
		}
	}
}

// Every small proxy moves each frame, then asks what it overlaps: the per-proxy cost should stay
// flat as the population grows tenfold.
void BM_MovingProxiesUpdateAndQuery(benchmark::State& State)
{
	const int32 NumMoving = static_cast<int32>(State.range(0));
	std::mt19937 Random(42);
	FCollisionScene Scene;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		FCollisionProxy Atmosphere = FromProfile("OverlapAllDynamic", RandomPoint(Random, WorldHalfSize), 3000.f);
		Scene.Add(Atmosphere);
	}
	std::vector<FCollisionProxyId> Ids;
	std::vector<FCollisionProxy> Proxies;
	std::vector<FVector> Velocities;
	for (int32 Index = 0; Index < NumMoving; ++Index)
	{
		FCollisionProxy Unit = FromProfile("BlockAllDynamic", RandomPoint(Random, WorldHalfSize), 50.f);
		// Set before both the Add and the copy into Proxies, so that later updates carry the same
		// response as the first registration.
		Unit.Responses.SetResponse(ECC_WorldStatic, ECR_Overlap);
		Ids.push_back(Scene.Add(Unit));
		Proxies.push_back(Unit);
		Velocities.push_back(RandomPoint(Random, 60.f));
	}
	std::vector<FCollisionProxyId> Overlaps;
	Overlaps.reserve(256);
	for (auto _ : State)
	{
		for (int32 Index = 0; Index < NumMoving; ++Index)
		{
			Advance(Proxies[Index].Center, Velocities[Index]);
			Scene.Update(Ids[Index], Proxies[Index]);
			Scene.QueryOverlaps(Ids[Index], Overlaps);
			benchmark::DoNotOptimize(Overlaps.data());
		}
	}
	State.SetItemsProcessed(State.iterations() * NumMoving);
	// The inverted rate gives time per proxy: 1,000 proxies in a 2 ms iteration show as 2
	// microseconds.
	State.counters["time_per_proxy"] = benchmark::Counter(
		double(NumMoving), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovingProxiesUpdateAndQuery)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Segments a few thousand units long through a field of blocking spheres.
void BM_LineTraceSingle(benchmark::State& State)
{
	const int32 NumBlockers = static_cast<int32>(State.range(0));
	std::mt19937 Random(7);
	FCollisionScene Scene;
	for (int32 Index = 0; Index < NumBlockers; ++Index)
	{
		Scene.Add(FromProfile("BlockAll", RandomPoint(Random, WorldHalfSize), 1500.f));
	}
	struct FSegment
	{
		FVector Start;
		FVector End;
	};
	// Drawn before timing, so the loop pays for traces and not for random numbers; after the
	// 1,024th segment it starts again at the first.
	std::vector<FSegment> Segments;
	for (int32 Index = 0; Index < 1024; ++Index)
	{
		const FVector Start = RandomPoint(Random, WorldHalfSize);
		Segments.push_back({Start, Start + RandomPoint(Random, 4000.f)});
	}
	size_t Next = 0;
	int64 Hits = 0;
	for (auto _ : State)
	{
		const FSegment& Segment = Segments[Next];
		Next = (Next + 1) % Segments.size();
		FTraceHit Hit;
		Hits += Scene.LineTraceSingle(Segment.Start, Segment.End, ECC_Visibility, {}, Hit) ? 1 : 0;
		benchmark::DoNotOptimize(Hit);
	}
	State.SetItemsProcessed(State.iterations());
	State.counters["hit_ratio"] = double(Hits) / double(State.iterations());
}
BENCHMARK(BM_LineTraceSingle)->Arg(100)->Arg(1000);
}

BENCHMARK_MAIN();
