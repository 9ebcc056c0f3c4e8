/*
 * Exercises the game instance's Host and Join commands and its start-up on machines built for each
 * test. MenuSettings supplies the common settings, which a test may change before it creates the
 * machine. A command shows its message at once but merely requests the travel; the next Tick
 * carries it out, so checks made before and after that tick differ. Join also depends on the class
 * of the player's controller, which is why one test uses a map registered here.
 */
#include "engine/framework/Engine.h"
#include "engine/framework/GameModeBase.h"
#include "engine/framework/GameplayStatics.h"
#include "engine/framework/Machine.h"
#include "engine/framework/MapRegistry.h"
#include "engine/input/Console.h"
#include "engine/input/InputSettings.h"
#include "engine/net/transport/InProcessTransport.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameInstance.h"

#include <gtest/gtest.h>

namespace
{
// Content that implements ReceiveInit, on the game's instance and, for contrast, on the engine's.
class UInitWatchingGameInstance : public UOrvalis_GameInstance
{
	DECLARE_CLASS(UInitWatchingGameInstance, UOrvalis_GameInstance)
public:
	// Counts the calls, so a test can tell no call from one call or several.
	void OnReceiveInit() { ++InitCount; }
	int32 InitCount = 0;
};
IMPLEMENT_CLASS(UInitWatchingGameInstance, "/Game/GameInstanceTest")
void UInitWatchingGameInstance::DescribeClass(TClassBuilder<UInitWatchingGameInstance>& Class)
{
	// Binds the method to the engine's ReceiveInit event by name, as content would.
	Class.Implements("ReceiveInit", &UInitWatchingGameInstance::OnReceiveInit);
}

class UInitWatchingEngineInstance : public UGameInstance
{
	DECLARE_CLASS(UInitWatchingEngineInstance, UGameInstance)
public:
	void OnReceiveInit() { ++InitCount; }
	int32 InitCount = 0;
};
IMPLEMENT_CLASS(UInitWatchingEngineInstance, "/Game/GameInstanceTest")
void UInitWatchingEngineInstance::DescribeClass(TClassBuilder<UInitWatchingEngineInstance>& Class)
{
	Class.Implements("ReceiveInit", &UInitWatchingEngineInstance::OnReceiveInit);
}

// A map whose game mode gives the player the engine's controller, not the game's.
const bool bPlainMapRegistered = [] {
	// Runs while the program's static objects are initialised, so the map is known before the
	// tests start. The bool exists to give the call a place to run.
	FMapRegistry::Get().Register(
		FMapDefinition{"/Game/Maps/GameInstanceTestPlain", AGameModeBase::StaticClass(), nullptr});
	return true;
}();

FMachineSettings MenuSettings(const char* Map = "/Game/Maps/LevelMainMenu")
{
	FMachineSettings Settings;
	Settings.Name = "player";
	Settings.DefaultMap = Map;
	Settings.GameInstanceClass = UOrvalis_GameInstance::StaticClass();
	// Each call creates a new settings object, so the machines of different tests do not share
	// one.
	Settings.InputSettings = std::make_shared<FInputSettings>();
	return Settings;
}

void ExpectOnlyMessage(const FMachine& Machine, const char* Text, float Seconds)
{
	const auto& Messages = Machine.GetEngine()->GetDebugMessages();
	// The count guards the access to the first message below, and also catches a command that
	// shows more than one.
	ASSERT_EQ(Messages.Num(), 1);
	EXPECT_EQ(Messages[0].Text, Text);
	EXPECT_EQ(Messages[0].Key, 0);
	EXPECT_EQ(Messages[0].TimeToDisplay, Seconds);
	EXPECT_EQ(Messages[0].Color, FColor(0, 255, 0, 255));
}
}

TEST(OrvalisGameInstance, JoinWithAnEmptyAddressStillTravelsToListenAlone)
{
	FMachine Machine(MenuSettings());
	Machine.Start();
	// Join travels only with this controller class, so the test first makes sure that the menu map
	// provides it.
	ASSERT_NE(Cast<AMousePlayerController>(UGameplayStatics::GetPlayerController(Machine.GetWorld(), 0)), nullptr);
	FConsole Console(Machine);
	EXPECT_TRUE(Console.Exec("Join"));
	// The command was given no address, so the message ends right after the space.
	ExpectOnlyMessage(Machine, "Joining ", 5.0f);
	EXPECT_TRUE(Machine.HasPendingTravel());
	Machine.Tick(1.0f / 60.0f);
	// "?listen" names no host: the engine's travel refuses it.
	EXPECT_TRUE(Machine.GetLog().Contains("no host"));
}

TEST(OrvalisGameInstance, JoinWithAControllerOfAnotherClassOnlyShowsTheMessage)
{
	FMachine Machine(MenuSettings("/Game/Maps/GameInstanceTestPlain"));
	Machine.Start();
	// A controller does exist here; it is its class that keeps Join from travelling.
	ASSERT_NE(UGameplayStatics::GetPlayerController(Machine.GetWorld(), 0), nullptr);
	Cast<UOrvalis_GameInstance>(Machine.GetGameInstance())->Join("127.0.0.1:7777");
	ExpectOnlyMessage(Machine, "Joining 127.0.0.1:7777", 5.0f);
	EXPECT_FALSE(Machine.HasPendingTravel());
}

TEST(OrvalisGameInstance, ReceiveInitNeverFires)
{
	FMachineSettings Settings = MenuSettings();
	Settings.GameInstanceClass = UInitWatchingGameInstance::StaticClass();
	FMachine Machine(Settings);
	Machine.Start();
	EXPECT_EQ(Cast<UInitWatchingGameInstance>(Machine.GetGameInstance())->InitCount, 0);

	// The same settings are used again with just the instance class changed, so a different count
	// can come only from the class.
	Settings.GameInstanceClass = UInitWatchingEngineInstance::StaticClass();
	FMachine EngineMachine(Settings);
	EngineMachine.Start();
	// The engine's instance does fire the event, which shows that the binding works and that the
	// zero above is no accident.
	EXPECT_EQ(Cast<UInitWatchingEngineInstance>(EngineMachine.GetGameInstance())->InitCount, 1);
}

TEST(OrvalisGameInstance, HostTravelsAtTheNextFrameAndListens)
{
	FInProcessNetwork Network;
	FMachineSettings Settings = MenuSettings();
	// The lambda holds a reference to Network, which is therefore declared before the machine and
	// outlives it.
	Settings.MakeTransport = [&Network] { return Network.CreateTransport("server"); };
	FMachine Machine(Settings);
	Machine.Start();
	FConsole Console(Machine);
	// Lower case on purpose: the function is named Host, and the console finds it regardless of
	// case.
	EXPECT_TRUE(Console.Exec("host"));
	ExpectOnlyMessage(Machine, "Hosting", 2.0f);
	// The old map must still be loaded here, since the travel waits for the next tick.
	EXPECT_EQ(Machine.GetWorld()->GetMapName(), "LevelMainMenu");
	Machine.Tick(1.0f / 60.0f);
	EXPECT_EQ(Machine.GetWorld()->GetMapName(), "LevelGeneration");
	EXPECT_EQ(Machine.GetWorld()->GetNetMode(), NM_ListenServer);
	EXPECT_NE(Machine.GetNetDriver(), nullptr);
}

TEST(OrvalisGameInstance, HostAndJoinAreFinalConsoleCommandsContentCanCall)
{
	for (const char* Name : {"Host", "Join"})
	{
		const UFunction* Function = UOrvalis_GameInstance::StaticClass()->FindFunctionByName(FName(Name));
		ASSERT_NE(Function, nullptr) << Name;
		// Exec lets the console call the function, and BlueprintCallable lets content call it.
		// Final means that a derived class does not override it.
		EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Exec) && Function->HasAnyFunctionFlags(FUNC_Final) &&
			Function->HasAnyFunctionFlags(FUNC_BlueprintCallable))
			<< Name;
	}
	UClass* Class = UOrvalis_GameInstance::StaticClass();
	EXPECT_EQ(Class->GetName(), "Orvalis_GameInstance");
	EXPECT_EQ(Class->GetPackageName(), "/Script/UE4_Orvalis");
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Transient));
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Config));
	EXPECT_EQ(Class->GetConfigName(), FName("Game"));
}
