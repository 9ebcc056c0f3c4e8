/*
 * Checks what units hold after construction, after Init and after BeginPlay, in a bare world on a
 * single machine without a session or network. The fixture spawns units without calling Init, so a
 * test can look at the constructed state first and then call Init itself. Tables of classes carry
 * the checks shared by several kinds, and replication is examined through the registered
 * properties, not by sending anything. The recording and designer-made units come from the test
 * content header.
 */
#include "UnitTestContent.h"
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

#include <vector>

namespace
{
// One concrete unit class, the family it must derive from and the Type it must have after Init.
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

	// Leaves Init to the caller and gives no owner or planet, so Type and PlanetOrbiting still
	// have their constructed values.
	AUnit* SpawnUnit(UClass* Class)
	{
		return World->SpawnActor<AUnit>(Class, FVector(0, 0, 200), FRotator::ZeroRotator);
	}

	// Machine has to stay declared before World: members are initialised in this order, and the
	// world is created inside the machine.
	FMachine Machine;
	UWorld* World;
};

// The names a class registers for replication, after those of its base.
std::vector<std::string> ReplicatedNamesAfterBase(const AActor& Actor, const AActor& BaseDefaults)
{
	TArray<FLifetimeProperty> Own;
	TArray<FLifetimeProperty> Base;
	Actor.GetLifetimeReplicatedProps(Own);
	BaseDefaults.GetLifetimeReplicatedProps(Base);
	std::vector<std::string> Names;
	// Relies on a class listing its base's properties first and appending its own. Skipping as
	// many entries as the base lists leaves the additions: for the scout, everything AUnit lists
	// is passed over and one name remains.
	for (int32 Index = Base.Num(); Index < Own.Num(); ++Index)
	{
		Names.push_back(Own[Index].Property->GetFName().ToString().ToStdString());
	}
	return Names;
}
}

TEST_F(UnitDefaultsTest, TypeIsTheHuntersUntilInitAndTheClassesKindAfterEvenWithoutAPlanet)
{
	APlanet* Planet = World->SpawnActor<APlanet>();
	for (const FKindCase& Case : KindCases)
	{
		SCOPED_TRACE(Case.Class->GetName().ToStdString());
		EXPECT_TRUE(Case.Class->IsChildOf(Case.Family));
		// Two units of each class separate the two effects of Init: the kind is set in both, the
		// orbit only where a planet is given.
		AUnit* WithPlanet = SpawnUnit(Case.Class);
		AUnit* WithoutPlanet = SpawnUnit(Case.Class);
		// Every class starts with the hunter's type, so for the hunter's own row the value is the
		// same before and after Init.
		EXPECT_EQ(WithPlanet->Type, UnitType::Type_Hunter);

		WithPlanet->Init(Planet);
		WithoutPlanet->Init(nullptr);
		EXPECT_EQ(WithPlanet->Type, Case.Type);
		EXPECT_EQ(WithPlanet->PlanetOrbiting, Planet);
		EXPECT_EQ(Planet->OrbitingUnits.Last(), WithPlanet);
		EXPECT_EQ(WithoutPlanet->Type, Case.Type);
		EXPECT_EQ(WithoutPlanet->PlanetOrbiting, nullptr);
	}
	// Ten classes each register one unit with the planet; the ten initialised with null add
	// nothing.
	EXPECT_EQ(Planet->OrbitingUnits.Num(), 10);
}

TEST_F(UnitDefaultsTest, ConstructionLeavesTheDocumentedDefaults)
{
	AUnit* Unit = SpawnUnit(AUnit::StaticClass());
	EXPECT_FLOAT_EQ(Unit->TravellingSpeed, 0.5f);
	EXPECT_FLOAT_EQ(Unit->RotateSpeed, 2.0f);
	EXPECT_FLOAT_EQ(Unit->Duration, 2.0f);
	EXPECT_FLOAT_EQ(Unit->MovementX, 1.0f);
	EXPECT_FLOAT_EQ(Unit->MovementY, 0.0f);
	EXPECT_FLOAT_EQ(Unit->MovementSpeedStorage, 0.0f);
	EXPECT_FLOAT_EQ(Unit->MovementSpeedCurrent, 20.0f);
	EXPECT_EQ(Unit->Dimensions, FVector(0, 300, 0));
	EXPECT_EQ(Unit->AxisVector, FVector(0, 0, 1));
	EXPECT_FLOAT_EQ(Unit->Multiplier, 10.0f);
	EXPECT_FLOAT_EQ(Unit->ConstructionCost, 1.0f);
	EXPECT_FLOAT_EQ(Unit->MaintenanceCost, 1.0f);
	EXPECT_EQ(Unit->Sensor, SensorStyle::Standard);
	EXPECT_TRUE(Unit->UnitName.IsEmpty());
	EXPECT_TRUE(Unit->SocketToDockTo.IsNone());
	EXPECT_TRUE(Unit->PlanetSocket.IsNone());
	// All four parts are zero, which is not the identity rotation; that would have 1 as its last
	// part.
	EXPECT_EQ(Unit->QuatRotation, FQuat(0, 0, 0, 0));
	// Joined with "or", so a single flag that starts true fails the line.
	EXPECT_FALSE(Unit->bTravelling || Unit->bTravelStarted || Unit->bTargetInSight || Unit->bDocked || Unit->bMoving);
	EXPECT_TRUE(Unit->PrimaryActorTick.bCanEverTick);
	EXPECT_TRUE(Unit->GetIsReplicated());
}

TEST_F(UnitDefaultsTest, ComponentsAreNamedAttachedAndSetUpForTheLineOfSight)
{
	AUnit* Unit = SpawnUnit(AUnit::StaticClass());
	EXPECT_EQ(Unit->GetRootComponent(), Unit->Root);
	// Pairs each child component with its registered name. The names contain spaces and differ
	// from the member names, so code that looks a component up by name must use these spellings.
	const std::pair<USceneComponent*, const char*> Children[] = {{Unit->SkelMesh, "Skeletal Mesh"},
		{Unit->Infobox, "Infobox"}, {Unit->LowestPoint, "Lowest Point"}, {Unit->FacingDirection, "Facing Direction"}};
	EXPECT_EQ(Unit->Root->GetFName(), FName("Root"));
	for (const auto& [Component, Name] : Children)
	{
		EXPECT_EQ(Component->GetFName(), FName(Name));
		EXPECT_EQ(Component->GetAttachParent(), Unit->Root) << Name;
	}
	// Blocks dynamic objects but only overlaps static ones, so no unit stops a line traced on the static channel.
	EXPECT_EQ(Unit->SkelMesh->GetCollisionProfileName(), FName("BlockAllDynamic"));
	EXPECT_EQ(Unit->SkelMesh->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Overlap);
	EXPECT_EQ(Unit->SkelMesh->GetCollisionResponseToChannel(ECC_WorldDynamic), ECR_Block);
	EXPECT_TRUE(Unit->SkelMesh->GetGenerateOverlapEvents());
	// The mesh is turned a quarter to the left of its parent. The tolerance allows for rounding
	// when the angle passes through the stored rotation.
	EXPECT_NEAR(Unit->SkelMesh->GetRelativeRotation().Yaw, -90.0f, 1e-4f);
	EXPECT_FALSE(Unit->Infobox->GetVisibleFlag());
	EXPECT_EQ(Unit->Infobox->GetWidgetSpace(), EWidgetSpace::Screen);
	EXPECT_FALSE(Unit->FacingDirection->IsVisible());
}

TEST_F(UnitDefaultsTest, ReplicationListsTheTwentyFourFieldsInOrderAndTheScoutAddsItsFlagLast)
{
	AUnit* Unit = SpawnUnit(AUnit::StaticClass());
	// A plain pawn supplies the inherited entries that are cut from the front of the unit's list.
	APawn* Pawn = World->SpawnActor<APawn>();
	const std::vector<std::string> UnitFields{"PlanetOrbiting", "OwningPlayerID", "SpawnedPlayerID", "OriginalOwner",
		"bTravelling", "Rotation", "Location", "PlanetLocation", "QuatRotation", "TravellingSpeed", "RotateSpeed",
		"Duration", "TargetPlanet", "bTravelStarted", "bMarkedForDestruction", "bDocked", "Type", "bAttacking",
		"bAttacked", "MovementSpeedCurrent", "MovementSpeedStorage", "bTargetInSight", "MovementY", "bMoving"};
	// The vectors are compared element by element, so moving a field fails this as surely as
	// adding or removing one.
	EXPECT_EQ(ReplicatedNamesAfterBase(*Unit, *Pawn), UnitFields);
	// Here the plain unit serves as the base, which leaves just what the scout adds.
	EXPECT_EQ(ReplicatedNamesAfterBase(*SpawnUnit(ASpaceship_Scout::StaticClass()), *Unit),
		std::vector<std::string>{"bDidDiscover"});

	// Exactly the fields registered are flagged for the network: the name and the attack order stay local.
	for (const char* Local : {"UnitName", "UnitToDestroy", "PlanetSocket", "SocketToDockTo", "Sensor", "bUndocking"})
	{
		// Each name must be a property of AUnit, because the result of the lookup is used
		// directly. A field that is to be replicated has to leave this list and join UnitFields.
		EXPECT_FALSE(AUnit::StaticClass()->FindPropertyByName(FName(Local))->HasAnyFlags(CPF_Net)) << Local;
	}
}

TEST_F(UnitDefaultsTest, ClassExtrasAndTheMaintenanceCentresName)
{
	auto* Scout = Cast<ASpaceship_Scout>(SpawnUnit(ASpaceship_Scout::StaticClass()));
	auto* Refinery = Cast<AStructure_Refinery>(SpawnUnit(AStructure_Refinery::StaticClass()));
	auto* LandingCraft = Cast<AStructure_LandingCraft>(SpawnUnit(AStructure_LandingCraft::StaticClass()));
	// Spawns the content class, not the structure class itself, because the name given by the
	// content is what Init is expected to replace.
	auto* Maintenance = Cast<AStructure_MaintenanceCentre>(SpawnUnit(ABP_MaintenanceCentre::StaticClass()));
	EXPECT_FALSE(Scout->bDidDiscover);
	EXPECT_FLOAT_EQ(Refinery->ResourceGenerationPerRound, 10.0f);
	EXPECT_EQ(LandingCraft->SabotagedUnit, nullptr);

	// The content's name stands until Init, which replaces it even without a planet.
	EXPECT_EQ(Maintenance->UnitName.ToString(), "Maintenance Centre");
	Maintenance->Init(nullptr);
	// Compares with the localised text under its namespace and key. The word changes too: "Centre"
	// before Init, "Craft" after it.
	EXPECT_EQ(Maintenance->UnitName, NSLOCTEXT("UnitNames", "UnitNames", "Maintenance Craft"));
}

TEST_F(UnitDefaultsTest, InitCanBeCalledByNameAndRunsTheConcreteClassesVersion)
{
	APlanet* Planet = World->SpawnActor<APlanet>();
	AUnit* Bomber = SpawnUnit(ASpaceship_Bomber::StaticClass());
	// Goes through the event's name, not a C++ call. The type becoming the bomber's shows that the
	// override ran, since a constructed unit still has the hunter's.
	Bomber->ProcessEventByName(FName("Init"), Planet);
	EXPECT_EQ(Bomber->Type, UnitType::Type_Bomber);
	EXPECT_EQ(Bomber->PlanetOrbiting, Planet);
}

TEST_F(UnitDefaultsTest, BeginPlayTurnsTheUpdateOnAndRaisesTheTwoStartSoundsOnEveryMachine)
{
	// Covers both orders of events: this unit exists before the world begins play and must stay
	// silent until then, while the later one is spawned into a running world and begins play as
	// part of its spawn.
	auto* Early = Cast<ARecordingHunter>(SpawnUnit(ARecordingHunter::StaticClass()));
	EXPECT_TRUE(Early->Events.empty());
	World->BeginPlay();
	auto* Late = Cast<ARecordingHunter>(SpawnUnit(ARecordingHunter::StaticClass()));
	for (ARecordingHunter* Unit : {Early, Late})
	{
		// Comparing the whole list fixes the order, construction sound before standard sound, and
		// rules out a second round of either.
		EXPECT_EQ(Unit->Events, (std::vector<std::string>{"PlayConstructionSound", "PlayStandardSound"}));
		EXPECT_TRUE(Unit->IsActorTickEnabled());
	}
}

TEST_F(UnitDefaultsTest, DesignerDefaultsOfTheContentUnits)
{
	struct FDesignCase
	{
		UClass* Class;
		// A reference to the class's own design record, so the expectations follow when a designer
		// changes a name or cost. What is tested is that the record reaches the spawned unit.
		const FUnitDesign& Design;
	};
	const FDesignCase Cases[] = {{ABP_Hunter::StaticClass(), ABP_Hunter::Design},
		{ABP_Scout::StaticClass(), ABP_Scout::Design}, {ABP_Refinery::StaticClass(), ABP_Refinery::Design},
		{ABP_Wormholegenerator::StaticClass(), ABP_Wormholegenerator::Design}};
	for (const FDesignCase& Case : Cases)
	{
		AUnit* Unit = SpawnUnit(Case.Class);
		EXPECT_EQ(Unit->UnitName.ToString(), Case.Design.Name);
		EXPECT_EQ(Unit->Sensor, Case.Design.Sensor);
		EXPECT_FLOAT_EQ(Unit->ConstructionCost, Case.Design.ConstructionCost);
		// A radius above zero shows that the content gave the unit a mesh with some extent.
		EXPECT_GT(Unit->SkelMesh->GetScaledSphereRadius(), 0.0f);
	}
	// Pinned as a fixed value, since the loop above would accept whichever sensor the design
	// names.
	EXPECT_EQ(ABP_Scout::Design.Sensor, SensorStyle::Extended);
}
