// Cost per call of the rotation maths an idling unit runs every frame (a local offset turned by its rotator, its
// forward axis, and the rotator rebuilt from the planet's up axis), over inputs shaped like the game's.
#include "engine/math/KismetMathLibrary.h"
#include "engine/math/Quat.h"
#include "engine/math/Rotator.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int InputCount = 1024;

struct FUnitPose
{
	FRotator Rotation;
	FVector Offset;
	FVector Up;
	FVector Forward;
};

// Units on spheres of a few hundred units' radius, facing along the surface, each step a small drift.
const std::vector<FUnitPose>& Poses()
{
	static const std::vector<FUnitPose> Inputs = [] {
		std::mt19937 Random(11);
		std::uniform_real_distribution<float> Angle(-180.f, 180.f);
		std::uniform_real_distribution<float> Radius(200.f, 900.f);
		std::uniform_real_distribution<float> Drift(-0.05f, 0.05f);
		std::vector<FUnitPose> Result;
		for (int I = 0; I < InputCount; ++I)
		{
			FUnitPose Pose;
			Pose.Rotation = FRotator(Angle(Random) * 0.5f, Angle(Random), Angle(Random));
			FVector Direction(1.f, Drift(Random), 0.f);
			Direction.Normalize();
			Pose.Offset = Direction * (150.f / 60.f);
			Pose.Forward = Pose.Rotation.GetAxisX();
			Pose.Up = Pose.Rotation.GetAxisZ() * Radius(Random) + Pose.Offset;
			Result.push_back(Pose);
		}
		return Result;
	}();
	return Inputs;
}

template <typename TCall>
void RunPerPose(benchmark::State& State, TCall Call)
{
	const std::vector<FUnitPose>& Inputs = Poses();
	for (auto _ : State)
	{
		for (const FUnitPose& Pose : Inputs)
		{
			benchmark::DoNotOptimize(Call(Pose));
		}
	}
	// Calls per second, inverted: the time one call takes.
	State.counters["per_call"] = benchmark::Counter(static_cast<double>(Inputs.size()),
		benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	State.SetLabel("goal: part of BM_ServerFrame/1000 p99 <= 2 ms; results bit for bit as before");
}

void BM_RotateVector(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return Pose.Rotation.RotateVector(Pose.Offset); });
}
BENCHMARK(BM_RotateVector);

void BM_UnrotateVector(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return Pose.Rotation.UnrotateVector(Pose.Offset); });
}
BENCHMARK(BM_UnrotateVector);

void BM_GetAxisX(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return Pose.Rotation.GetAxisX(); });
}
BENCHMARK(BM_GetAxisX);

void BM_GetAxisY(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return Pose.Rotation.GetAxisY(); });
}
BENCHMARK(BM_GetAxisY);

void BM_GetSafeNormal(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return Pose.Up.GetSafeNormal(); });
}
BENCHMARK(BM_GetSafeNormal);

void BM_MakeRotFromZX(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return UKismetMathLibrary::MakeRotFromZX(Pose.Up, Pose.Forward); });
}
BENCHMARK(BM_MakeRotFromZX);

void BM_MakeRotFromX(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return UKismetMathLibrary::MakeRotFromX(Pose.Up); });
}
BENCHMARK(BM_MakeRotFromX);

void BM_RotatorToQuat(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return Pose.Rotation.Quaternion(); });
}
BENCHMARK(BM_RotatorToQuat);

void BM_QuatToRotator(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) { return FQuat(Pose.Rotation).Rotator(); });
}
BENCHMARK(BM_QuatToRotator);

// The idling unit's whole share: turn the step, read the forward axis, rebuild the rotator.
void BM_IdleStepMaths(benchmark::State& State)
{
	RunPerPose(State, [](const FUnitPose& Pose) {
		const FVector Step = Pose.Rotation.RotateVector(Pose.Offset);
		const FVector Forward = Pose.Rotation.GetAxisX();
		benchmark::DoNotOptimize(Step);
		return UKismetMathLibrary::MakeRotFromZX(Pose.Up + Step, Forward);
	});
}
BENCHMARK(BM_IdleStepMaths);
} // namespace

BENCHMARK_MAIN();
