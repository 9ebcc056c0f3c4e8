/*
 * Drives one unit's flight in a single world, frame by frame and without a network. A journey runs
 * in stages: EnterOrbit moves the unit between the planets' lists, an update finds a clear line to
 * the target, later updates fly towards it, and reaching its atmosphere ends the journey. While
 * the line is blocked, the unit circles the target. The tests step World->Tick by hand, so the
 * number of ticks between two checks is part of what they prove.
 */
#include "UnitTestContent.h"
#include "engine/framework/Machine.h"
#include "engine/math/KismetMathLibrary.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

namespace
{
constexpr float Frame = 1.0f / 60.0f;

// Two adjacent planets 2000 apart on the X axis, and a hunter circling the first one 200 above its centre.
class MotionTest : public ::testing::Test
{
protected:
	// The world is created inside the machine, so Machine has to be declared before World: members
	// are initialised in the order of their declaration.
	MotionTest() : Machine("host"), World(NewObject<UWorld>(Machine, nullptr))
	{
		World->BeginPlay();
		From = SpawnPlanet(FVector(0, 0, 0));
		To = SpawnPlanet(FVector(2000, 0, 0));
		// Adjacency is entered on both planets by hand; one entry would permit travel one way.
		From->AdjacentPlanets.Add(To);
		To->AdjacentPlanets.Add(From);
		Unit = Cast<ARecordingHunter>(
			World->SpawnActor<AUnit>(ARecordingHunter::StaticClass(), FVector(0, 0, 200), FRotator::ZeroRotator));
		Unit->Init(From);
		// Setting up may record events too; clearing them leaves each test with those it caused
		// itself.
		Unit->Events.clear();
	}

	// The default class has a mesh that blocks the line of sight. Passing plain APlanet gives a
	// planet that does not.
	APlanet* SpawnPlanet(const FVector& Location, UClass* Class = ABP_Planet::StaticClass())
	{
		return World->SpawnActor<APlanet>(Class, Location, FRotator::ZeroRotator);
	}
	// Ticks until the journey ends; false when it does not within the limit.
	bool TickUntilArrived(int32 MaxFrames = 600)
	{
		for (int32 Index = 0; Index < MaxFrames && Unit->bTravelStarted; ++Index)
		{
			World->Tick(Frame);
		}
		return !Unit->bTravelStarted;
	}

	FMachine Machine;
	UWorld* World;
	APlanet* From = nullptr;
	APlanet* To = nullptr;
	ARecordingHunter* Unit = nullptr;
};
}

TEST_F(MotionTest, TheIdleStepCoversSpeedTimesFrameTimeWhateverTheDrift)
{
	for (const float Drift : {0.0f, 3.0f, -7.5f})
	{
		Unit->MovementY = Drift;
		// A copy of the generator foretells the tick's next draw without using up a number from
		// the machine's own sequence.
		FCrtRandom Expected = Machine.GetRandom();
		const FVector Before = Unit->GetActorLocation();
		World->Tick(Frame);
		// One frame at speed 20 covers 20 / 60, about 0.33 units, and the sideways drift must not
		// add to that.
		EXPECT_NEAR(FVector::Dist(Before, Unit->GetActorLocation()), 20.0f * Frame, 1e-3f) << Drift;
		// The drift changes by a random amount between -0.09 and +0.09: a draw of 0 gives -0.09,
		// and one of 32767 gives 0.18 - 0.09.
		EXPECT_FLOAT_EQ(Unit->MovementY, Drift + static_cast<float>(Expected.Rand()) * (0.18f / 32767.0f) - 0.09f);
	}
	// The up axis points away from the orbited planet's centre.
	const FVector Away = (Unit->GetActorLocation() - From->GetActorLocation()).GetSafeNormal();
	EXPECT_TRUE(Unit->GetActorUpVector().Equals(Away, 1e-3f));
}

TEST_F(MotionTest, TheJourneyStartsOnTheServerWithTheListsAndTheSpeedInPlace)
{
	// A speed other than the usual 20 shows that the current value is what gets stored.
	Unit->MovementSpeedCurrent = 35.0f;
	Unit->EnterOrbit(To);
	EXPECT_EQ(Unit->PlanetOrbiting, To);
	EXPECT_EQ(Unit->TargetPlanet, To);
	EXPECT_FALSE(From->OrbitingUnits.Contains(Unit));
	EXPECT_EQ(To->OrbitingUnits.Last(), Unit);
	EXPECT_FLOAT_EQ(Unit->MovementSpeedStorage, 35.0f);
	EXPECT_TRUE(Unit->bTravelStarted);
	EXPECT_FALSE(Unit->bTravelling || Unit->bTargetInSight);
	EXPECT_TRUE(Unit->IsActorTickEnabled());
}

TEST_F(MotionTest, WithAClearLineSightComesInTheNextUpdateAndTravelInTheOneAfter)
{
	// Set so that its clearing on arrival can be seen.
	Unit->bMoving = true;
	Unit->EnterOrbit(To);
	World->Tick(Frame);
	EXPECT_TRUE(Unit->bTargetInSight);
	EXPECT_FALSE(Unit->bTravelling);

	const FVector Before = Unit->GetActorLocation();
	World->Tick(Frame);
	EXPECT_TRUE(Unit->bTravelling);
	// The interpolation covers Frame * 0.5, or 1/120, of the remaining way. From about 2010 units
	// away that is a step of roughly 16.7, and the steps shrink as the unit gets closer.
	EXPECT_TRUE(Unit->GetActorLocation().Equals(
		UKismetMathLibrary::VInterpTo(Before, To->GetActorLocation(), Frame, 0.5f), 1e-3f));
	EXPECT_EQ(Unit->Location, Unit->GetActorLocation());

	ASSERT_TRUE(TickUntilArrived());
	EXPECT_FALSE(Unit->bTravelling || Unit->bTargetInSight || Unit->bMoving);
	EXPECT_FLOAT_EQ(Unit->MovementSpeedCurrent, 20.0f);
	EXPECT_EQ(Unit->PlanetOrbiting, To);
	EXPECT_EQ(Unit->TargetPlanet, nullptr);
	EXPECT_EQ(Unit->PlanetLocation, To->GetActorLocation());
	EXPECT_EQ(Unit->Events, std::vector<std::string>{"StopTravelingSound"});
	// It stops at the edge of the atmosphere and circles from there.
	EXPECT_LE(FVector::Dist(Unit->GetActorLocation(), To->GetActorLocation()), 310.0f + 1.0f);
	const float Distance = FVector::Dist(Unit->GetActorLocation(), To->GetActorLocation());
	World->Tick(Frame);
	// One more update must keep the distance, which shows that the unit circles and no longer
	// flies inwards.
	EXPECT_NEAR(FVector::Dist(Unit->GetActorLocation(), To->GetActorLocation()), Distance, 1.0f);
}

TEST_F(MotionTest, ABlockedLineSlowsTheUnitTo120WhileItCirclesTheTarget)
{
	// This is the exact midpoint between the unit at (0, 0, 200) and the target at (2000, 0, 0),
	// so the planet sits on the line of sight.
	SpawnPlanet(FVector(1000, 0, 100));
	Unit->EnterOrbit(To);
	World->Tick(Frame);
	EXPECT_FLOAT_EQ(Unit->MovementSpeedCurrent, 120.0f);
	// From its first step on the target's centre, the unit keeps its distance to it.
	const float Distance = FVector::Dist(Unit->GetActorLocation(), To->GetActorLocation());
	for (int32 Index = 0; Index < 30; ++Index)
	{
		const FVector Before = Unit->GetActorLocation();
		World->Tick(Frame);
		// At speed 120 one frame covers 2 units.
		EXPECT_NEAR(FVector::Dist(Before, Unit->GetActorLocation()), 120.0f * Frame, 1e-2f);
	}
	EXPECT_FALSE(Unit->bTargetInSight || Unit->bTravelling);
	EXPECT_NEAR(FVector::Dist(Unit->GetActorLocation(), To->GetActorLocation()), Distance, 1.0f);
}

TEST_F(MotionTest, ATargetWhoseMeshDoesNotBlockIsWaitedForAtTheUnitsOwnSpeed)
{
	// The trace to this planet hits nothing, so the target never counts as seen. Nothing stands in
	// the way either, so the speed stays at 20.
	APlanet* Hollow = SpawnPlanet(FVector(0, 2000, 0), APlanet::StaticClass());
	From->AdjacentPlanets.Add(Hollow);
	Unit->EnterOrbit(Hollow);
	for (int32 Index = 0; Index < 10; ++Index)
	{
		World->Tick(Frame);
	}
	EXPECT_TRUE(Unit->bTravelStarted);
	EXPECT_FALSE(Unit->bTargetInSight);
	EXPECT_FLOAT_EQ(Unit->MovementSpeedCurrent, 20.0f);
}

TEST_F(MotionTest, AFrameLongEnoughPutsTheUnitAtTheTargetsCentre)
{
	Unit->EnterOrbit(To);
	World->Tick(Frame);
	// The first update only finds the target. Two seconds times 0.5 then gives a full
	// interpolation step, which lands on the centre and does not overshoot.
	World->Tick(2.0f);
	EXPECT_TRUE(Unit->GetActorLocation().Equals(To->GetActorLocation(), 1e-3f));
	EXPECT_FALSE(Unit->bTravelStarted);
}

TEST_F(MotionTest, AUnitPassingThroughAnotherPlanetsAtmosphereFliesOn)
{
	// Off the line of flight, so its mesh does not block the sight, but near enough to reach into its atmosphere.
	APlanet* Between = SpawnPlanet(FVector(1000, 180, 100));
	// Even with the unit in this planet's list, touching its atmosphere must not end a journey to
	// another target.
	Between->OrbitingUnits.Add(Unit);
	Unit->EnterOrbit(To);
	bool bPassedThrough = false;
	for (int32 Index = 0; Index < 600 && Unit->bTravelStarted; ++Index)
	{
		World->Tick(Frame);
		if (Unit->SkelMesh->IsOverlappingComponent(Between->Atmosphere))
		{
			bPassedThrough = true;
			EXPECT_TRUE(Unit->bTravelling);
		}
	}
	// Without this check the test would also pass if the unit never touched the atmosphere.
	EXPECT_TRUE(bPassedThrough);
	EXPECT_FALSE(Unit->bTravelStarted);
	EXPECT_EQ(Unit->PlanetOrbiting, To);
}

TEST_F(MotionTest, RefusedMovesChangeNothingAndLeaveTheOrder)
{
	// Linked to the target but not to the starting planet, so it is two steps away.
	APlanet* Far = SpawnPlanet(FVector(4000, 0, 0));
	To->AdjacentPlanets.Add(Far);
	struct FCase
	{
		const char* Name;
		APlanet* Target;
		bool bDocked;
	};
	const FCase Cases[] = {
		{"no planet", nullptr, false},
		{"not adjacent", Far, false},
		{"the planet orbited itself, not adjacent to itself", From, false},
		{"docked", To, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Unit->bMoving = true;
		// Set beforehand to show that a refusal leaves the order in place. In the docked case the
		// planet is adjacent, so docking alone causes the refusal.
		Unit->TargetPlanet = Case.Target;
		Unit->bDocked = Case.bDocked;
		Unit->EnterOrbit(Case.Target);
		EXPECT_EQ(Unit->PlanetOrbiting, From);
		EXPECT_EQ(Unit->TargetPlanet, Case.Target);
		EXPECT_TRUE(Unit->bMoving);
		EXPECT_FALSE(Unit->bTravelStarted);
		EXPECT_EQ(From->OrbitingUnits, (TArray<AActor*>{Unit}));
		EXPECT_TRUE(To->OrbitingUnits.IsEmpty());
	}
}

TEST_F(MotionTest, DuringAJourneyOnlyPlanetsNextToTheTargetCanBeOrdered)
{
	APlanet* Other = SpawnPlanet(FVector(0, -3000, 0));
	From->AdjacentPlanets.Add(Other);
	Unit->EnterOrbit(To);
	// The unit counts as orbiting To from the moment the journey starts, so adjacency is judged
	// from there, and Other is linked to From alone.
	Unit->EnterOrbit(Other);
	EXPECT_EQ(Unit->TargetPlanet, To);
	EXPECT_FALSE(Other->OrbitingUnits.Contains(Unit));
}
