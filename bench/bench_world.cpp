// World frame cost: actors moving by a local offset among overlap volumes, and line traces among blocking spheres.
#include "engine/actor/StaticMeshComponent.h"
#include "engine/framework/Machine.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// The meshes live at namespace scope because the actors are handed their addresses, and the
// benchmarks build several worlds from them.
const UStaticMesh SmallSphere = [] {
	UStaticMesh M;
	M.CollisionSphereRadius = 10.0f;
	return M;
}();
const UStaticMesh LargeSphere = [] {
	UStaticMesh M;
	M.CollisionSphereRadius = 300.0f;
	return M;
}();

// Each frame it steps along its own X axis and then turns, so it circles instead of leaving the
// area. At 20 units and 30 degrees per second a full turn takes 12 seconds on a radius of about 38
// units.
class ABenchMover : public AActor
{
	DECLARE_CLASS(ABenchMover, AActor)
public:
	ABenchMover()
	{
		PrimaryActorTick.bCanEverTick = true;
		Mesh = CreateDefaultSubobject<UStaticMeshComponent>(FName("Mesh"));
		SetRootComponent(Mesh);
		Mesh->SetStaticMesh(&SmallSphere);
		Mesh->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Overlap);
		Mesh->SetGenerateOverlapEvents(true);
	}
	void Tick(float DeltaSeconds) override
	{
		Super::Tick(DeltaSeconds);
		AddActorLocalOffset(FVector(20.0f * DeltaSeconds, 0.0f, 0.0f));
		SetActorRotation(GetActorRotation() + FRotator(0.0f, 30.0f * DeltaSeconds, 0.0f));
	}
	UStaticMeshComponent* Mesh = nullptr;
};
IMPLEMENT_CLASS(ABenchMover, "/Script/BenchWorld")
void ABenchMover::DescribeClass(TClassBuilder<ABenchMover>&) {}

// The constructor sets no collision profile, since each user chooses one after spawning: an
// overlapping one for the world frame, a blocking one for the line traces.
class ABenchVolume : public AActor
{
	DECLARE_CLASS(ABenchVolume, AActor)
public:
	explicit ABenchVolume()
	{
		Mesh = CreateDefaultSubobject<UStaticMeshComponent>(FName("Volume"));
		SetRootComponent(Mesh);
		Mesh->SetStaticMesh(&LargeSphere);
	}
	UStaticMeshComponent* Mesh = nullptr;
};
IMPLEMENT_CLASS(ABenchVolume, "/Script/BenchWorld")
void ABenchVolume::DescribeClass(TClassBuilder<ABenchVolume>&) {}

// A 10 x 10 grid of volumes and the movers scattered over the same area. The area grows with the number of movers,
// so that the density (what one move has to look at) stays that of a level with 1,000 units on 400 km².
struct FBenchWorld
{
	explicit FBenchWorld(int32 Movers, const char* VolumeProfile)
	{
		World = NewObject<UWorld>(Machine, nullptr);
		// The side grows with the square root of the count, so the area grows in proportion: 1,000
		// movers get 20,000 units a side, 10,000 get about 63,246.
		const float Side = 20000.0f * std::sqrt(float(Movers) / 1000.0f);
		for (int32 I = 0; I < 100; ++I)
		{
			ABenchVolume* Volume = World->SpawnActor<ABenchVolume>(
				FVector(float(I % 10) * Side / 10.0f, float(I / 10) * Side / 10.0f, 0.0f));
			Volume->Mesh->SetCollisionProfileName(FName(VolumeProfile));
			Volume->Mesh->SetGenerateOverlapEvents(true);
		}
		for (int32 I = 0; I < Movers; ++I)
		{
			// Scales the draw to the side, so that a draw of 32767 lands on the far edge.
			const float X = float(Machine.GetRandom().Rand()) / 32767.0f * Side;
			const float Y = float(Machine.GetRandom().Rand()) / 32767.0f * Side;
			World->SpawnActor<ABenchMover>(FVector(X, Y, 0.0f));
		}
		World->BeginPlay();
	}
	FMachine Machine{"bench"};
	UWorld* World = nullptr;
};

void BM_WorldFrame(benchmark::State& State)
{
	const int32 Movers = static_cast<int32>(State.range(0));
	FBenchWorld Bench(Movers, "OverlapAllDynamic");
	for (auto _ : State)
	{
		Bench.World->Tick(1.0f / 60.0f);
	}
	// The rate is mover frames per second, and inverting it gives the time for one: 100 frames of
	// 1,000 movers in 0.1 s come to 1 µs.
	State.counters["ns_per_actor_frame"] = benchmark::Counter(
		double(State.iterations()) * Movers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LineTrace(benchmark::State& State)
{
	FMachine Machine("bench");
	UWorld* World = NewObject<UWorld>(Machine, nullptr);
	const int32 Spheres = static_cast<int32>(State.range(0));
	// Keeps the grid nearly square: 100 spheres fill 10 rows of 10, while 1,000 fill 31 rows of 32
	// and 8 places of the last.
	const int32 Side = Spheres >= 1000 ? 32 : 10;
	for (int32 I = 0; I < Spheres; ++I)
	{
		ABenchVolume* Volume =
			World->SpawnActor<ABenchVolume>(FVector(float(I % Side) * 1000.0f, float(I / Side) * 1000.0f, 0.0f));
		Volume->Mesh->SetCollisionProfileName(FName("BlockAll"));
	}
	FHitResult Hit;
	int32 Step = 0;
	for (auto _ : State)
	{
		// Cycles through the rows, starting beside the spheres and drifting 1 unit in Y for every
		// 15 in X. A ray from row 0 passes the next row's sphere at X = 3000 by about 316 units,
		// more than the radius of 300, and hits the one at X = 4000. A ray from the last row hits
		// nothing.
		const float Y = float(Step++ % Side) * 1000.0f + 150.0f;
		benchmark::DoNotOptimize(World->LineTraceSingleByChannel(
			Hit, FVector(-5000.0f, Y, 0.0f), FVector(40000.0f, Y + 3000.0f, 0.0f), ECC_WorldStatic));
	}
}
BENCHMARK(BM_LineTrace)->Arg(100)->Arg(1000);
}

BENCHMARK_MAIN();
