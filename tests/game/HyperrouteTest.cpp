/*
 * Spawns hyperroutes into a bare world without a map and checks which properties they replicate,
 * what they start with, and how the content's class lays its spline towards a planet.
 */
#include "UnitTestContent.h"
#include "engine/framework/Machine.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

TEST(Hyperroute, ReplicatesBothIdsAfterItsBaseAndStandsWithoutComponentsOfItsOwn)
{
	FMachine Machine("host");
	UWorld* World = NewObject<UWorld>(Machine, nullptr);
	AHyperroute* Hyperroute = World->SpawnActor<AHyperroute>();
	ASplineMeshActor* Base = World->SpawnActor<ASplineMeshActor>();
	// The base class's list is the yardstick: the two ids must follow it directly, so the test
	// holds however many properties the base replicates.
	TArray<FLifetimeProperty> Own;
	TArray<FLifetimeProperty> BaseProps;
	Hyperroute->GetLifetimeReplicatedProps(Own);
	Base->GetLifetimeReplicatedProps(BaseProps);
	ASSERT_EQ(Own.Num(), BaseProps.Num() + 2);
	EXPECT_EQ(Own[BaseProps.Num()].Property->GetFName(), FName("PlanetOneID"));
	EXPECT_EQ(Own[BaseProps.Num() + 1].Property->GetFName(), FName("PlanetTwoID"));
	EXPECT_TRUE(Hyperroute->GetIsReplicated());
	EXPECT_EQ(Hyperroute->GetComponents().Num(), Base->GetComponents().Num());
	EXPECT_EQ(Hyperroute->PlanetOneID, 0);
	EXPECT_EQ(Hyperroute->PlanetTwoID, 0);
}

TEST(Hyperroute, ContentShapesTheSplineTowardsTheEndPlanet)
{
	FMachine Machine("host");
	UWorld* World = NewObject<UWorld>(Machine, nullptr);
	APlanet* End = World->SpawnActor<APlanet>(ABP_Planet::StaticClass(), FVector(300, 400, 0), FRotator::ZeroRotator);
	AHyperroute* Hyperroute =
		World->SpawnActor<AHyperroute>(ABP_Hyperroute::StaticClass(), FVector(100, 0, 0), FRotator::ZeroRotator);
	Hyperroute->SetupDimensions(End);
	// The end is measured from the route's own position: 300 - 100 = 200 along x and 400 - 0 = 400
	// along y.
	EXPECT_EQ(Hyperroute->GetSplineMeshComponent()->EndPos, FVector(200, 400, 0));
}
