/*
 * Builds the small game that the input and console tests run in: a pawn and a controller that
 * record their calls, a game mode that spawns them, a map and a set of key bindings. The map is
 * registered at program start, and the fixture then starts a machine on it. Keys travel from the
 * settings through action and axis names to the handlers bound here. The traces are shared state,
 * as the controller writes into its pawn's trace as well as its own.
 */
#include "InputTestWorld.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/framework/MapRegistry.h"
#include "engine/input/Keys.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(AInputTestPawn, "/Game/InputTest")
IMPLEMENT_CLASS(AInputTestController, "/Game/InputTest")
IMPLEMENT_CLASS(AInputTestGameMode, "/Game/InputTest")

void AInputTestPawn::DescribeClass(TClassBuilder<AInputTestPawn>& Class)
{
	Class.Function("Shout", &AInputTestPawn::Shout, FUNC_Exec, {"Text"})
		.Function("Echo", &AInputTestPawn::Echo, FUNC_Exec, {"Value"});
}

void AInputTestController::DescribeClass(TClassBuilder<AInputTestController>& Class)
{
	// The names in braces follow the order of the C++ parameters and appear in the console's error
	// messages. Hidden lacks FUNC_Exec, so it is reflected but the console reports it as unknown.
	Class.Function("Echo", &AInputTestController::Echo, FUNC_Exec, {"Value"})
		.Function(
			"Configure", &AInputTestController::Configure, FUNC_Exec, {"Count", "Scale", "bEnabled", "Tag", "Label"})
		.Function("Aim", &AInputTestController::Aim, FUNC_Exec, {"Direction"})
		.Function("Hidden", &AInputTestController::Hidden, FUNC_BlueprintCallable);
}

void AInputTestGameMode::DescribeClass(TClassBuilder<AInputTestGameMode>& Class)
{
	Class.Function("Announce", &AInputTestGameMode::Announce, FUNC_Exec, {"Text"});
}

AInputTestPawn::AInputTestPawn()
{
	// Without this the pawn would record no "pawn Tick" lines, which tests use to see that input
	// runs before the world.
	PrimaryActorTick.bCanEverTick = true;
}

void AInputTestPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	++SetupCount;
	PlayerInputComponent->BindAction(FName("Zoom"), IE_Pressed, this, &AInputTestPawn::Zoom);
	// The order of these calls is relied on: a test replaces the handler of ActionBindings[1],
	// which is this RotateCam press. Adding an action above it would shift that index.
	PlayerInputComponent->BindAction(FName("RotateCam"), IE_Pressed, this, &AInputTestPawn::RotatePressed);
	PlayerInputComponent->BindAction(FName("RotateCam"), IE_Released, this, &AInputTestPawn::RotateReleased);
	PlayerInputComponent->BindAxis(FName("MoveForward"), this, &AInputTestPawn::MoveForward);
	PlayerInputComponent->BindAxis(FName("Turn"), this, &AInputTestPawn::Turn);
	PlayerInputComponent->BindAxis(FName("Pitch"), this, &AInputTestPawn::Pitch);
}

void AInputTestPawn::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	Trace.push_back("pawn Tick");
}

void AInputTestController::SetupInputComponent()
{
	// The base call comes first because the bindings below go straight into InputComponent, which
	// has to exist by then.
	Super::SetupInputComponent();
	InputComponent->BindAction(FName("Select"), IE_Released, this, &AInputTestController::Select);
	InputComponent->BindAction(FName("Move"), IE_Released, this, &AInputTestController::Move);
	InputComponent->BindAction(FName("Zoom"), IE_Pressed, this, &AInputTestController::Zoom);
}

void AInputTestController::Configure(int32 Count, float Scale, bool bEnabled, FName Tag, const FString& Label)
{
	// The brackets around Label make stray blanks or an empty text visible in the trace.
	Record("pc Configure " + std::to_string(Count) + " " + FString::SanitizeFloat(Scale).ToStdString() + " " +
		(bEnabled ? "true" : "false") + " " + Tag.ToString().ToStdString() + " [" + Label.ToStdString() + "]");
}

void AInputTestController::Record(const std::string& Line)
{
	// One trace for the pair, so that the order between pawn and controller shows.
	if (AInputTestPawn* MyPawn = GetPawn<AInputTestPawn>())
	{
		MyPawn->Trace.push_back(Line);
	}
	// The controller's own trace is written even when it has no pawn, so it remains a complete
	// list of the controller's calls.
	Trace.push_back(Line);
}

AInputTestGameMode::AInputTestGameMode()
{
	DefaultPawnClass = AInputTestPawn::StaticClass();
	PlayerControllerClass = AInputTestController::StaticClass();
}

namespace
{
// The constant exists for the side effect of its initializer, which registers the map before the
// tests run. Other tests name the same map in settings of their own, so they depend on it too.
const bool bInputTestMapRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{"/Game/Maps/InputTestMap", AInputTestGameMode::StaticClass(), nullptr});
	return true;
}();

FMachineSettings InputTestMachineSettings()
{
	FMachineSettings Settings;
	Settings.Name = "input";
	Settings.DefaultMap = "/Game/Maps/InputTestMap";
	Settings.InputSettings = MakeTestInputSettings();
	return Settings;
}
}

std::shared_ptr<const FInputSettings> MakeTestInputSettings()
{
	auto Settings = std::make_shared<FInputSettings>();
	Settings->AddActionMapping(FName("Select"), FName("LeftMouseButton"));
	Settings->AddActionMapping(FName("Move"), FName("M"));
	Settings->AddActionMapping(FName("Zoom"), FName("MouseScrollUp"));
	Settings->AddActionMapping(FName("RotateCam"), FName("RightMouseButton"));
	// Two keys drive this axis with opposite signs, so holding both adds up to 0.
	Settings->AddAxisMapping(FName("MoveForward"), FName("W"), 1.0f);
	Settings->AddAxisMapping(FName("MoveForward"), FName("S"), -1.0f);
	Settings->AddAxisMapping(FName("Turn"), FKeys::MouseX(), 1.0f);
	// The scale of 2 lets a test tell the scaled value from the raw one: a movement of -1.5
	// arrives as -3.
	Settings->AddAxisMapping(FName("Pitch"), FKeys::MouseY(), 2.0f);
	return Settings;
}

// Machine is declared before Console, so it exists when the console takes a reference to it.
// Starting it here means a test body already finds the local player logged in.
FInputTestWorld::FInputTestWorld() : Machine(InputTestMachineSettings())
{
	Machine.Start();
}

AInputTestController* FInputTestWorld::Controller() const
{
	// The lookup is repeated on each call, so the result follows a map change. A pointer kept from
	// before the travel would refer to the old world's controller.
	return Cast<AInputTestController>(UGameplayStatics::GetPlayerController(Machine.GetWorld(), 0));
}

AInputTestPawn* FInputTestWorld::Pawn() const
{
	return Cast<AInputTestPawn>(UGameplayStatics::GetPlayerPawn(Machine.GetWorld(), 0));
}
