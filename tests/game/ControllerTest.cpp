// The controller's start-up and its reflected surface: defaults, the references cached at begin-play, the content
// controller's unit classes, and the flags of its remote calls and content events.

#include "ControllerTestFixture.h"

#include "game/OrvalisPawn.h"

#include <vector>

namespace
{
using ControllerTest = ControllerHostTest;

// Pointers to members let one list be read on whichever controller a test holds: the bare one in
// the first test, the content one in the second. The order is part of the contract, because the
// second test pairs these entries with its class list by index.
std::vector<TSubclassOf<AUnit> AMousePlayerController::*> SpawnableClasses()
{
	return {&AMousePlayerController::BomberToSpawn, &AMousePlayerController::HunterToSpawn,
		&AMousePlayerController::ScoutToSpawn, &AMousePlayerController::DecieverToSpawn,
		&AMousePlayerController::ConstructorToSpawn, &AMousePlayerController::WormholegeneratorToSpawn,
		&AMousePlayerController::ShipyardToSpawn, &AMousePlayerController::RefineryToSpawn,
		&AMousePlayerController::MaintenanceCenterToSpawn, &AMousePlayerController::LandingCraftToSpawn};
}

TEST_F(ControllerTest, AFreshControllerHasNoModeSelectionTargetOrUnitClasses)
{
	// Spawned from the plain game class rather than the test's content class, so the values seen
	// are the game code's own defaults. Host would show what the content has filled in.
	auto* Fresh = World->SpawnActor<AMousePlayerController>(FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Fresh, nullptr);
	EXPECT_EQ(Fresh->Action, ActionType::Type_Default);
	EXPECT_EQ(Fresh->SelectedUnit, nullptr);
	EXPECT_EQ(TargetPlanetOf(Fresh), nullptr);
	for (const auto Member : SpawnableClasses())
	{
		EXPECT_EQ((Fresh->*Member).GetRaw(), nullptr);
	}
}

TEST_F(ControllerTest, TheContentControllerNamesTheContentsTenUnitClasses)
{
	// Has to follow the order of SpawnableClasses entry by entry: index 3, for instance, pairs
	// DecieverToSpawn with ABP_Deceiver. An entry added to only one list shifts or overruns the
	// pairs after it.
	const std::vector<UClass*> Expected = {ABP_Bomber::StaticClass(), ABP_Hunter::StaticClass(),
		ABP_Scout::StaticClass(), ABP_Deceiver::StaticClass(), ABP_Constructor::StaticClass(),
		ABP_Wormholegenerator::StaticClass(), ABP_Shipyard::StaticClass(), ABP_Refinery::StaticClass(),
		ABP_MaintenanceCentre::StaticClass(), ABP_LandingCraft::StaticClass()};
	const std::vector<TSubclassOf<AUnit> AMousePlayerController::*> Members = SpawnableClasses();
	for (size_t Index = 0; Index < Members.size(); ++Index)
	{
		// Host's own test class assigns none of these members, so the values are the ones it
		// inherits from the content controller. The streamed index tells which pair failed.
		EXPECT_EQ((Host->*Members[Index]).Get(), Expected[Index]) << Index;
	}
}

TEST_F(ControllerTest, BeginPlayCachesTheGameStateGameModePlayerStateAndCameraPawn)
{
	EXPECT_EQ(Host->GameState, GameState);
	EXPECT_EQ(Host->GameMode, GameMode);
	EXPECT_EQ(Host->MyPlayerState, Host->PlayerState);
	// Asserted before the comparison below, which would also hold if both the cached pawn and the
	// cast result were null.
	ASSERT_NE(Host->PlayerPawn, nullptr);
	EXPECT_EQ(Host->PlayerPawn, Cast<AOrvalisPawn>(Host->GetPawn()));
}

// One row of expectations for a function found by name. Direction is a flag that must be present,
// while each bool must match its flag both ways, so an unexpected extra flag fails as well.
struct FCallFlags
{
	const char* Name;
	uint32 Direction;
	bool bReliable;
	bool bValidated;
	bool bContentMayCall;
};

TEST_F(ControllerTest, RemoteCallsAndEventsCarryTheirDirectionReliabilityAndChecks)
{
	constexpr uint32 Event = FUNC_BlueprintEvent;
	// Read a row as name, direction, reliable, validated, callable from content.
	// Server_SpendResources, for example, must be a reliable server call that has no validation
	// and that content cannot call.
	const std::vector<FCallFlags> Calls = {
		{"Client_GenerateResources", FUNC_NetClient, false, false, false},
		{"Client_VisibilityChange", FUNC_NetClient, false, true, true},
		{"PlayNextPhaseSound", Event, false, false, false},
		{"PlayNoActionsLeftSound", Event, false, false, true},
		{"PlayNoResourcesSound", Event, false, false, true},
		{"Server_DestroyUnit", FUNC_NetServer, true, true, false},
		{"Server_NextPhase", FUNC_NetServer, true, true, true},
		{"Server_PlayDestroy", FUNC_NetServer, false, true, true},
		{"Server_PlayDestroyed", FUNC_NetServer, false, true, true},
		{"Server_ProcessUnitSabotage", FUNC_NetServer, true, true, true},
		{"Server_SpawnUnit", FUNC_NetServer, true, true, false},
		{"Server_SpendResources", FUNC_NetServer, true, false, false},
		{"Server_VisibilityChange", FUNC_NetServer, false, true, true},
		{"ShowMaintenance", Event, false, false, false},
	};
	for (const FCallFlags& Call : Calls)
	{
		SCOPED_TRACE(Call.Name);
		const UFunction* Function = AMousePlayerController::StaticClass()->FindFunctionByName(FName(Call.Name));
		// A missing function ends the whole test here, so the rows after it go unchecked; a wrong
		// flag only marks its row and the loop goes on.
		ASSERT_NE(Function, nullptr);
		EXPECT_TRUE(Function->HasAnyFunctionFlags(Call.Direction));
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_NetReliable), Call.bReliable);
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_NetValidate), Call.bValidated);
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable), Call.bContentMayCall);
	}
}
}
