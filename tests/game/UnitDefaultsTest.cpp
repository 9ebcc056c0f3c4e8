#include "engine/framework/Machine.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"
#include "game/Planet.h"
#include "game/Spaceship_Bomber.h"
#include "game/Spaceship_Constructor.h"
#include "game/Spaceship_Deceiver.h"
#include "game/Spaceship_Hunter.h"
#include "game/Spaceship_Scout.h"
#include "game/Structure_LandingCraft.h"
#include "game/Structure_MaintenanceCentre.h"
#include "game/Structure_Refinery.h"
#include "game/Structure_Shipyard.h"
#include "game/Structure_Wormholegenerator.h"

#include <gtest/gtest.h>

namespace
{
struct FKindCase
{
	UClass* Class;
	UClass* Family;
	UnitType Type;
};

const FKindCase KindCases[] = {
	{ASpaceship_Bomber::StaticClass(), ASpaceship::StaticClass(), UnitType::Type_Bomber},
	{ASpaceship_Constructor::StaticClass(), ASpaceship::StaticClass(), UnitType::Type_Constructor},
	{ASpaceship_Deceiver::StaticClass(), ASpaceship::StaticClass(), UnitType::Type_Deceiver},
	{ASpaceship_Hunter::StaticClass(), ASpaceship::StaticClass(), UnitType::Type_Hunter},
	{ASpaceship_Scout::StaticClass(), ASpaceship::StaticClass(), UnitType::Type_Scout},
	{AStructure_LandingCraft::StaticClass(), AStructure::StaticClass(), UnitType::Type_LandingCraft},
	{AStructure_MaintenanceCentre::StaticClass(), AStructure::StaticClass(), UnitType::Type_Maintenance},
	{AStructure_Refinery::StaticClass(), AStructure::StaticClass(), UnitType::Type_Refinery},
	{AStructure_Shipyard::StaticClass(), AStructure::StaticClass(), UnitType::Type_Shipyard},
	{AStructure_Wormholegenerator::StaticClass(), AStructure::StaticClass(), UnitType::Type_Wormholegen},
};

class UnitDefaultsTest : public ::testing::Test
{
protected:
	UnitDefaultsTest() : Machine("host"), World(NewObject<UWorld>(Machine, nullptr)) {}

	AUnit* SpawnUnit(UClass* Class) { return World->SpawnActor<AUnit>(Class, FVector(0, 0, 200), FRotator::ZeroRotator); }

	FMachine Machine;
	UWorld* World;
};
}

TEST_F(UnitDefaultsTest, TypeIsTheHuntersUntilInitAndTheClassesKindAfterEvenWithoutAPlanet)
{
	APlanet* Planet = World->SpawnActor<APlanet>();
	for (const FKindCase& Case : KindCases)
	{
		SCOPED_TRACE(Case.Class->GetName().ToStdString());
		EXPECT_TRUE(Case.Class->IsChildOf(Case.Family));
		AUnit* WithPlanet = SpawnUnit(Case.Class);
		AUnit* WithoutPlanet = SpawnUnit(Case.Class);
		EXPECT_EQ(WithPlanet->Type, UnitType::Type_Hunter);

		WithPlanet->Init(Planet);
		WithoutPlanet->Init(nullptr);
		EXPECT_EQ(WithPlanet->Type, Case.Type);
		EXPECT_EQ(WithPlanet->PlanetOrbiting, Planet);
		EXPECT_EQ(Planet->OrbitingUnits.Last(), WithPlanet);
		EXPECT_EQ(WithoutPlanet->Type, Case.Type);
		EXPECT_EQ(WithoutPlanet->PlanetOrbiting, nullptr);
	}
	EXPECT_EQ(Planet->OrbitingUnits.Num(), 10);
}
