#include "engine/world/collision/CollisionScene.h"

#include "CollisionTestProxies.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
using EMoveResult = FCollisionScene::EMoveResult;

std::vector<FCollisionProxyId> Overlaps(const FCollisionScene& Scene, FCollisionProxyId Id)
{
	std::vector<FCollisionProxyId> Out;
	Scene.QueryOverlaps(Id, Out);
	return Out;
}

// A unit 200 from the centre of an atmosphere of radius 300 around a planet of radius 100: 90 from leaving the
// atmosphere, 90 from touching the planet.
class CollisionQuietMoveTest : public ::testing::Test
{
protected:
	void SetUp() override { Scene.RememberOverlapsAsQuiet(Unit); }

	FCollisionScene Scene;
	FCollisionProxyId Planet = Scene.Add(PlanetLike({500.f, 500.f, 500.f}, 100.f));
	FCollisionProxyId Atmosphere = Scene.Add(AtmosphereLike({500.f, 500.f, 500.f}, 300.f));
	FCollisionProxyId Unit = Scene.Add(UnitLike({700.f, 500.f, 500.f}, 10.f));
	FCollisionProxyId OtherUnit = Scene.Add(UnitLike({300.f, 500.f, 500.f}, 10.f));
};

TEST_F(CollisionQuietMoveTest, ShortMovesAreQuietUntilTheSlackIsSpent)
{
	EXPECT_EQ(Scene.Move(Unit, {700.f, 500.f, 500.f}, 10.f), EMoveResult::Unchanged);
	EXPECT_EQ(Scene.Move(Unit, {760.f, 500.f, 500.f}, 10.f), EMoveResult::MovedQuietly);
	EXPECT_EQ(Scene.Move(Unit, {700.f, 560.f, 510.f}, 10.f), EMoveResult::MovedQuietly);
	// The slack is measured from where the overlaps were remembered, not from the last move.
	EXPECT_EQ(Scene.Move(Unit, {790.5f, 500.f, 500.f}, 10.f), EMoveResult::Moved);
	EXPECT_EQ(Scene.Move(Unit, {700.f, 500.f, 500.f}, 10.f), EMoveResult::MovedQuietly);
	EXPECT_EQ(Scene.Move(Unit, {609.5f, 500.f, 500.f}, 10.f), EMoveResult::Moved);
}

// The same unit, planet and atmosphere, remembered quiet, then something changes before a move well inside the slack.
TEST(CollisionQuietMoveCasesTest, AnythingThatCouldChangeTheAnswerEndsTheQuiet)
{
	struct FWorld
	{
		FCollisionScene Scene;
		FCollisionProxyId Planet = 0;
		FCollisionProxyId Atmosphere = 0;
		FCollisionProxyId Unit = 0;
	};
	struct FCase
	{
		const char* What;
		float CellSize;
		std::function<void(FWorld&)> Change;
		FVector UnitMovesTo;
		float UnitRadius;
	};
	const FVector Nearby(701.f, 500.f, 500.f);
	const FCase Cases[] = {
		{"a new radius", 1024.f, [](FWorld&) {}, Nearby, 11.f},
		// The unit's box reaches over the cell edge at 705 and then no longer does.
		{"other cells", 705.f, [](FWorld&) {}, {690.f, 500.f, 500.f}, 10.f},
		{"the atmosphere moves", 1024.f,
			[](FWorld& W) {
				W.Scene.Move(W.Atmosphere, {501.f, 500.f, 500.f}, 300.f);
			},
			Nearby, 10.f},
		{"a planet comes", 1024.f,
			[](FWorld& W) {
				W.Scene.Add(PlanetLike({750.f, 500.f, 500.f}, 10.f));
			},
			Nearby, 10.f},
		{"the planet goes", 1024.f, [](FWorld& W) { W.Scene.Remove(W.Planet); }, Nearby, 10.f},
		{"the planet's settings change", 1024.f,
			[](FWorld& W) {
				FCollisionProxy Proxy = *W.Scene.Find(W.Planet);
				Proxy.bGenerateOverlapEvents = false;
				W.Scene.Update(W.Planet, Proxy);
			},
			Nearby, 10.f},
		{"its own settings change", 1024.f,
			[](FWorld& W) {
				FCollisionProxy Proxy = *W.Scene.Find(W.Unit);
				Proxy.Responses.SetResponse(ECC_WorldStatic, ECR_Block);
				W.Scene.Update(W.Unit, Proxy);
			},
			Nearby, 10.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FWorld World{FCollisionScene(FCollisionSceneSettings{Case.CellSize, 64})};
		World.Planet = World.Scene.Add(PlanetLike({500.f, 500.f, 500.f}, 100.f));
		World.Atmosphere = World.Scene.Add(AtmosphereLike({500.f, 500.f, 500.f}, 300.f));
		World.Unit = World.Scene.Add(UnitLike({700.f, 500.f, 500.f}, 10.f));
		World.Scene.RememberOverlapsAsQuiet(World.Unit);
		Case.Change(World);
		EXPECT_EQ(World.Scene.Move(World.Unit, Case.UnitMovesTo, Case.UnitRadius), EMoveResult::Moved);
	}
}

TEST_F(CollisionQuietMoveTest, SomethingThatCannotOverlapItLeavesTheQuiet)
{
	EXPECT_EQ(Scene.Move(OtherUnit, {705.f, 500.f, 500.f}, 10.f), EMoveResult::Moved);
	Scene.Add(UnitLike({720.f, 500.f, 500.f}, 10.f));
	EXPECT_EQ(Scene.Move(Unit, {701.f, 500.f, 500.f}, 10.f), EMoveResult::MovedQuietly);
}

// Spheres wander in small steps among volumes; whenever a move is called quiet, a query answers exactly what it
// answered when the overlaps were remembered.
TEST(CollisionQuietMoveRandomTest, AQuietMoveNeverHidesAChangedAnswer)
{
	std::mt19937 Random(7);
	std::uniform_real_distribution<float> Place(-1500.f, 1500.f);
	std::uniform_real_distribution<float> Step(-40.f, 40.f);
	FCollisionScene Scene(FCollisionSceneSettings{256.f, 64});
	for (int32 Index = 0; Index < 40; ++Index)
	{
		Scene.Add(AtmosphereLike({Place(Random), Place(Random), Place(Random) * 0.1f}, 50.f + Index * 5.f));
	}
	struct FMover
	{
		FCollisionProxyId Id;
		FVector Center;
		std::vector<FCollisionProxyId> Remembered;
	};
	std::vector<FMover> Movers;
	for (int32 Index = 0; Index < 60; ++Index)
	{
		const FVector Center(Place(Random), Place(Random), Place(Random) * 0.1f);
		Movers.push_back({Scene.Add(UnitLike(Center, 20.f)), Center, {}});
	}
	int32 Quiet = 0;
	int32 Changed = 0;
	for (int32 Round = 0; Round < 400; ++Round)
	{
		for (FMover& Mover : Movers)
		{
			Mover.Center += FVector(Step(Random), Step(Random), Step(Random) * 0.1f);
			const EMoveResult Result = Scene.Move(Mover.Id, Mover.Center, 20.f);
			const std::vector<FCollisionProxyId> Now = Overlaps(Scene, Mover.Id);
			if (Result == EMoveResult::MovedQuietly)
			{
				ASSERT_EQ(Now, Mover.Remembered) << "round " << Round;
				++Quiet;
				continue;
			}
			Changed += Now != Mover.Remembered ? 1 : 0;
			Mover.Remembered = Now;
			Scene.RememberOverlapsAsQuiet(Mover.Id);
		}
	}
	// The walk must have tried both sides of the rule for the test to mean anything.
	EXPECT_GT(Quiet, 1000);
	EXPECT_GT(Changed, 100);
}
}
