/*
 * Checks how a single machine brings up a world and its local player. A game mode that logs its
 * events and a map registered for it expose the order of login and begin-play; a recording
 * controller shows what a player already has when it begins play. Travel is checked by comparing
 * the map name before and after a frame. Each test starts its own machine, while the classes and
 * the map are registered once for the whole program.
 */
#include "engine/framework/GameModeBase.h"
#include "engine/framework/GameStateBase.h"
#include "engine/framework/GameplayStatics.h"
#include "engine/framework/Machine.h"
#include "engine/framework/MapRegistry.h"
#include "engine/framework/Pawn.h"
#include "engine/framework/PlayerController.h"
#include "engine/framework/PlayerState.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

namespace
{
class ATraceGameMode : public AGameModeBase
{
	DECLARE_CLASS(ATraceGameMode, AGameModeBase)
public:
	// Gives the local player a pawn to possess, which the first test expects to find.
	ATraceGameMode() { DefaultPawnClass = APawn::StaticClass(); }
	void BeginPlay() override
	{
		Super::BeginPlay();
		Trace.push_back("GameMode BeginPlay");
	}
	// Not an override: it is reached through the name bound in DescribeClass, so the two must stay
	// paired.
	void OnPostLogin(APlayerController* NewPlayer)
	{
		Trace.push_back("K2_PostLogin " + NewPlayer->GetName().ToStdString());
	}
	// The order in which things happened on this machine.
	std::vector<std::string> Trace;
};
IMPLEMENT_CLASS(ATraceGameMode, "/Game/StandaloneMachineTest")

void ATraceGameMode::DescribeClass(TClassBuilder<ATraceGameMode>& Class)
{
	Class.Implements("K2_PostLogin", &ATraceGameMode::OnPostLogin);
}

// The initializer runs before the tests do, so the map is known by the time a machine starts on
// it. The level's callback casts the world's game mode without a check, so this map must keep
// ATraceGameMode.
const bool bMapRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{"/Game/Maps/StandaloneTestMap", ATraceGameMode::StaticClass(),
		[](UWorld& World) { Cast<ATraceGameMode>(World.GetAuthGameMode())->Trace.push_back("Level BeginPlay"); }});
	return true;
}();
}

TEST(StandaloneMachine, TheLocalPlayerLogsInBeforeTheWorldBeginsPlay)
{
	FMachineSettings Settings;
	Settings.Name = "host";
	Settings.DefaultMap = "/Game/Maps/StandaloneTestMap";
	FMachine Machine(Settings);
	Machine.Start();

	UWorld* World = Machine.GetWorld();
	ASSERT_NE(World, nullptr);
	EXPECT_EQ(World->GetMapName(), "StandaloneTestMap");
	APlayerController* Host = UGameplayStatics::GetPlayerController(World, 0);
	ASSERT_NE(Host, nullptr);
	EXPECT_TRUE(Host->IsLocalController());
	EXPECT_NE(Host->PlayerState, nullptr);
	EXPECT_NE(Host->GetPawn(), nullptr);
	EXPECT_EQ(UGameplayStatics::GetPlayerPawn(World, 0), Host->GetPawn());
	EXPECT_NE(Cast<ATraceGameMode>(UGameplayStatics::GetGameMode(World)), nullptr);
	// The whole list is compared, so an extra or repeated event fails as well as a wrong order.
	EXPECT_EQ(Cast<ATraceGameMode>(World->GetAuthGameMode())->Trace,
		(std::vector<std::string>{
			"K2_PostLogin " + Host->GetName().ToStdString(), "GameMode BeginPlay", "Level BeginPlay"}));
}

TEST(StandaloneMachine, ServerTravelReplacesTheWorldAtTheNextFrame)
{
	FMachine Machine("host");
	Machine.Start();
	EXPECT_EQ(Machine.GetWorld()->GetMapName(), "LevelMainMenu");
	Machine.ServerTravel("/Game/Maps/StandaloneTestMap");
	// The request alone leaves the old world in place; the tick below swaps it, so a world pointer
	// must be fetched again afterwards.
	EXPECT_EQ(Machine.GetWorld()->GetMapName(), "LevelMainMenu");
	Machine.Tick(1.0f / 60.0f);
	EXPECT_EQ(Machine.GetWorld()->GetMapName(), "StandaloneTestMap");
	EXPECT_NE(UGameplayStatics::GetPlayerController(Machine.GetWorld(), 0), nullptr);
}

namespace
{
class ARecordingController : public APlayerController
{
	DECLARE_CLASS(ARecordingController, APlayerController)
public:
	void BeginPlay() override
	{
		Super::BeginPlay();
		// Kept as it stood at this moment, so that a player state assigned only later would show
		// up as null here.
		StateAtBeginPlay = PlayerState;
	}
	APlayerState* StateAtBeginPlay = nullptr;
};
IMPLEMENT_CLASS(ARecordingController, "/Game/StandaloneMachineTest")
void ARecordingController::DescribeClass(TClassBuilder<ARecordingController>&) {}
}

TEST(StandaloneMachine, AControllerHasItsPlayerStateWhenItBeginsPlay)
{
	FMachine Machine("host");
	Machine.Start();
	AGameModeBase* GameMode = Machine.GetWorld()->GetAuthGameMode();
	// The host's own controller was already made by Start, so the new class applies only to the
	// login below.
	GameMode->PlayerControllerClass = ARecordingController::StaticClass();
	FString Error;
	auto* Late = Cast<ARecordingController>(GameMode->Login(nullptr, Error));
	ASSERT_NE(Late, nullptr);
	EXPECT_TRUE(Late->HasActorBegunPlay());
	EXPECT_NE(Late->StateAtBeginPlay, nullptr);
	EXPECT_EQ(Late->StateAtBeginPlay, Late->PlayerState);
}
