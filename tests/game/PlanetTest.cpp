/*
 * Spawns recording planets and units into a world built directly on one machine and checks planets
 * without a game session. Construction, replication and the slot table are read straight off the
 * planet. Arrival is driven by moving a unit into the atmosphere, after which the events recorded
 * by planet and unit tell what happened. The fixture does not begin play, so each test that
 * depends on it calls BeginPlay itself, and where it stands relative to the other steps is part of
 * what is tested.
 */
#include "UnitTestContent.h"
#include "engine/framework/Machine.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

namespace
{
class PlanetTest : public ::testing::Test
{
protected:
	PlanetTest() : Machine("host"), World(NewObject<UWorld>(Machine, nullptr)) {}

	ARecordingPlanet* SpawnPlanet(const FVector& Location = FVector::ZeroVector)
	{
		return World->SpawnActor<ARecordingPlanet>(ARecordingPlanet::StaticClass(), Location, FRotator::ZeroRotator);
	}
	AUnit* SpawnUnit(const FVector& Location)
	{
		return World->SpawnActor<AUnit>(ABP_Hunter::StaticClass(), Location, FRotator::ZeroRotator);
	}
	// The unit on its way to Target: already listed there and named as its planet.
	void StartJourney(AUnit* Unit, APlanet* Target)
	{
		// Writes the fields directly instead of giving a travel order, so a test can afterwards
		// overwrite one of them and keep the rest of the journey intact.
		Unit->TargetPlanet = Target;
		Unit->PlanetOrbiting = Target;
		Target->OrbitingUnits.Add(Unit);
		// The stored speed differs from the current one so that the restore on arrival shows: 120
		// has to fall back to 20.
		Unit->MovementSpeedStorage = 20.0f;
		Unit->MovementSpeedCurrent = 120.0f;
		Unit->bTravelStarted = Unit->bTravelling = Unit->bTargetInSight = Unit->bMoving = true;
	}

	// Must stay declared before World: members are built in declaration order, and the initialiser
	// of World already uses the machine.
	FMachine Machine;
	UWorld* World;
};
}

TEST_F(PlanetTest, ComponentsCarryTheirNamesAndCollision)
{
	APlanet* Planet = SpawnPlanet();
	EXPECT_EQ(Planet->GetRootComponent(), Planet->Mesh);
	EXPECT_EQ(Planet->Mesh->GetFName(), FName("Planet"));
	EXPECT_EQ(Planet->Atmosphere->GetFName(), FName("Atmopshere"));
	EXPECT_EQ(Planet->Outline->GetFName(), FName("Outline"));
	EXPECT_EQ(Planet->Infobox->GetFName(), FName("Infobox"));
	// The casts give the braced list one element type, without which the loop could not deduce it.
	for (USceneComponent* Child : {static_cast<USceneComponent*>(Planet->Atmosphere),
			 static_cast<USceneComponent*>(Planet->Outline), static_cast<USceneComponent*>(Planet->Infobox)})
	{
		EXPECT_EQ(Child->GetAttachParent(), Planet->Mesh);
	}
	EXPECT_EQ(Planet->Mesh->GetCollisionProfileName(), FName("BlockAll"));
	EXPECT_EQ(Planet->Mesh->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Block);
	EXPECT_EQ(Planet->Atmosphere->GetCollisionProfileName(), FName("OverlapAllDynamic"));
	// Query-only collision reports overlaps without taking part in the physics simulation; the
	// arrival tests rely on the atmosphere being overlapped, not hit.
	EXPECT_EQ(Planet->Atmosphere->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
	EXPECT_TRUE(Planet->Atmosphere->GetGenerateOverlapEvents());
	EXPECT_EQ(Planet->Outline->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_FALSE(Planet->Outline->GetGenerateOverlapEvents());
	EXPECT_TRUE(Planet->bIsAtmosphere);
	EXPECT_TRUE(Planet->Atmosphere->GetVisibleFlag());
	EXPECT_EQ(Planet->State, VisibilityState::Hidden);
	EXPECT_TRUE(Planet->GetIsReplicated());
}

TEST_F(PlanetTest, ReplicationOrderAndWhatStaysOnTheServer)
{
	APlanet* Planet = SpawnPlanet();
	AActor* Plain = World->SpawnActor<AActor>();
	TArray<FLifetimeProperty> Own;
	TArray<FLifetimeProperty> Base;
	Planet->GetLifetimeReplicatedProps(Own);
	Plain->GetLifetimeReplicatedProps(Base);
	std::vector<std::string> Names;
	// The entries of the parent class come first in the list, so skipping as many as a plain actor
	// has leaves the planet's own. Comparing whole vectors fixes their order as well as their
	// presence.
	for (int32 Index = Base.Num(); Index < Own.Num(); ++Index)
	{
		Names.push_back(Own[Index].Property->GetFName().ToString().ToStdString());
	}
	EXPECT_EQ(Names,
		(std::vector<std::string>{"OrbitingUnits", "DockedUnits", "AdjacentPlanets", "ID", "Struct1", "Struct2",
			"Struct3", "bStruct1Available", "bStruct2Available", "bStruct3Available", "Atmosphere", "Outline"}));
	for (const char* Local : {"PlanetType", "AtmosphereType", "State", "Structs"})
	{
		// These fields are still registered as properties and can be found by name; they only lack
		// the network flag.
		EXPECT_FALSE(APlanet::StaticClass()->FindPropertyByName(FName(Local))->HasAnyFlags(CPF_Net)) << Local;
	}
}

TEST_F(PlanetTest, BeginPlaySeedsTheSlotTableFromTheFlagsOfThatMoment)
{
	APlanet* Planet = SpawnPlanet();
	EXPECT_EQ(Planet->Structs.Num(), 0);
	// Changed between spawning and BeginPlay, so a table filled from the class defaults would give
	// true here and fail.
	Planet->bStruct2Available = false;
	World->BeginPlay();
	EXPECT_EQ(Planet->Structs.FindRef(FName("Struct1")), true);
	EXPECT_EQ(Planet->Structs.FindRef(FName("Struct2")), false);
	EXPECT_EQ(Planet->Structs.FindRef(FName("Struct3")), true);
	EXPECT_EQ(Planet->Structs.Num(), 3);

	// The table is a snapshot: a later change of the flag does not reach it.
	Planet->bStruct1Available = false;
	EXPECT_EQ(Planet->Structs.FindRef(FName("Struct1")), true);
}

TEST_F(PlanetTest, SetupDefaultValuesHandsTheTypeNamesToTheContent)
{
	ARecordingPlanet* Planet = SpawnPlanet();
	Planet->PlanetType = "Rock";
	Planet->AtmosphereType = "Thin";
	Planet->SetupDefaultValues();
	// Comparing the whole vector also proves that no other event was raised.
	EXPECT_EQ(Planet->Events, std::vector<std::string>{"SetPlanetMaterial(Rock,Thin)"});
}

TEST_F(PlanetTest, ArrivalEndsTheJourneyOfAListedUnitWhoseTargetItIs)
{
	World->BeginPlay();
	ARecordingPlanet* Planet = SpawnPlanet(FVector(1000, 0, 0));
	auto* Unit = Cast<ARecordingHunter>(
		World->SpawnActor<AUnit>(ARecordingHunter::StaticClass(), FVector(0, 0, 0), FRotator::ZeroRotator));
	StartJourney(Unit, Planet);
	// Drops whatever was recorded during spawning and setup, so that only the arrival counts.
	Unit->Events.clear();

	// At X 750 the unit is 250 from the planet's centre at 1000, which is inside the atmosphere.
	// The arrival runs within this call, as no tick follows before the checks.
	Unit->SetActorLocation(FVector(750, 0, 0));
	EXPECT_EQ(Unit->Events, std::vector<std::string>{"StopTravelingSound"});
	EXPECT_EQ(Planet->Events, std::vector<std::string>{"HidePlanetOutline"});
	EXPECT_FLOAT_EQ(Unit->MovementSpeedCurrent, 20.0f);
	EXPECT_FALSE(Unit->bTravelling || Unit->bTravelStarted || Unit->bMoving || Unit->bTargetInSight);
	// Only the target is cleared; the planet stays the one orbited, and PlanetLocation takes the
	// planet's centre, not the 750 where the unit stopped.
	EXPECT_EQ(Unit->PlanetOrbiting, Planet);
	EXPECT_EQ(Unit->TargetPlanet, nullptr);
	EXPECT_EQ(Unit->PlanetLocation, FVector(1000, 0, 0));
}

TEST_F(PlanetTest, ArrivalPassesOverEverythingElse)
{
	enum class ETarget
	{
		ThisPlanet,
		Elsewhere,
		None
	};
	struct FCase
	{
		const char* Name;
		bool bListedHere;
		ETarget Target;
	};
	// Arrival needs both a listing at the planet and the planet as target. Each row leaves at
	// least one of the two unmet.
	const FCase Cases[] = {
		{"listed here but flying elsewhere", true, ETarget::Elsewhere},
		{"targeting this planet but not listed here", false, ETarget::ThisPlanet},
		{"idling in orbit here", true, ETarget::None},
	};
	World->BeginPlay();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ARecordingPlanet* Planet = SpawnPlanet(FVector(1000, 0, 0));
		ARecordingPlanet* Elsewhere = SpawnPlanet(FVector(5000, 0, 0));
		AUnit* Unit = SpawnUnit(FVector::ZeroVector);
		// Starting towards the other planet lists the unit there. The target is then replaced by
		// the one of the case, so in the second row the unit aims at this planet while only the
		// other one lists it.
		StartJourney(Unit, Elsewhere);
		Unit->TargetPlanet = Case.Target == ETarget::ThisPlanet ? Planet
			: Case.Target == ETarget::Elsewhere                 ? Elsewhere
																: nullptr;
		if (Case.bListedHere)
		{
			Planet->OrbitingUnits.Add(Unit);
		}
		Unit->SetActorLocation(FVector(750, 0, 0));
		EXPECT_TRUE(Planet->Events.empty());
		EXPECT_TRUE(Unit->bTravelling);
		EXPECT_FLOAT_EQ(Unit->MovementSpeedCurrent, 120.0f);
		// Proves that the overlap really took place, so the silence above comes from the planet's
		// decision and not from a unit that stayed outside.
		EXPECT_TRUE(Unit->SkelMesh->IsOverlappingComponent(Planet->Atmosphere));
		Unit->Destroy();
	}
	// Something that is not a unit coming into the atmosphere changes nothing either.
	ARecordingPlanet* Planet = SpawnPlanet(FVector(1000, 0, 0));
	// The second planet appears 200 from the first, nearer than the 250 at which a unit arrives.
	SpawnPlanet(FVector(1200, 0, 0));
	EXPECT_TRUE(Planet->Events.empty());
}
