/*
 * Drives the camera pawn of a one-machine host session through its reflected handlers and through
 * console input, and compares the camera's offset, its rotation and the rig's position with
 * numbers worked out beforehand. The fixture starts the session and stores the pawn; the tests
 * write settings by name with PawnFloat, call a handler with CallPawn and read the result from the
 * camera component or the actor location. Two angles in radians and a radius place the camera
 * around the pivot, and its yaw gives the direction in which the whole rig slides. Rows of a table
 * share one pawn, so they reset what they depend on or measure a difference.
 */
#include "CameraPawnTestSupport.h"
#include "GameTestFixture.h"

#include "engine/actor/ArrowComponent.h"
#include "engine/framework/PlayerController.h"
#include "engine/input/Console.h"
#include "engine/math/Rotator.h"
#include "engine/object/Function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The expected numbers below are rounded to two decimals, so a hundredth absorbs that rounding.
constexpr float Near = 0.01f;

// Yaws are compared on the circle: 180 and -180 are the same heading.
void ExpectYawNear(float Actual, float Expected)
{
	// The difference is normalised, not the two angles: an actual -151.35 against an expected
	// 208.65 differs by -360, which becomes 0.
	EXPECT_NEAR(FRotator::NormalizeAxis(Actual - Expected), 0.0f, Near) << Actual << " vs " << Expected;
}

// The tolerance holds for each axis by itself, not for the distance between the points, so a
// failure names the axis that is off.
void ExpectVectorNear(const FVector& Actual, const FVector& Expected, float Tolerance = Near)
{
	EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
	EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
	EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}
}

// The host of a game without network, playing the level with the content game mode, and its player's camera pawn.
class CameraPawnTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Session.StartHost("/Game/Maps/LevelGeneration");
		Pawn = Cast<AOrvalisPawn>(UGameplayStatics::GetPlayerPawn(Host().GetWorld(), 0));
		// A fatal failure in SetUp keeps googletest from running the test body, so the tests use
		// Pawn without checking it again.
		ASSERT_NE(Pawn, nullptr);
	}

	FMachine& Host() { return Session.GetHost(); }
	// The mouse axes turn the camera only between RotateCamPressed and RotateCamReleased, so tests
	// of MouseX and MouseY call this first.
	void StartRotating() { CallPawn(*Pawn, "RotateCamPressed"); }

	FGameTestSession Session;
	AOrvalisPawn* Pawn = nullptr;
};

TEST_F(CameraPawnTest, EveryPlayerGetsACameraRig)
{
	EXPECT_EQ(
		Pawn->GetController(), static_cast<AController*>(UGameplayStatics::GetPlayerController(Host().GetWorld(), 0)));
	// The game's pawn stays on its machine; the content's subclass turns replication back on for clients.
	AOrvalisPawn* Native = Host().GetWorld()->SpawnActor<AOrvalisPawn>(
		AOrvalisPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Native, nullptr);
	EXPECT_FALSE(Native->GetIsReplicated());
	EXPECT_TRUE(Pawn->GetIsReplicated());
	EXPECT_TRUE(Pawn->PrimaryActorTick.bCanEverTick);

	// PawnValue throws when the name is not registered, so the null checks below are about a
	// property that exists but holds no component.
	USceneComponent* Scene = PawnValue<USceneComponent*>(*Pawn, "Scene");
	UArrowComponent* Origin = PawnValue<UArrowComponent*>(*Pawn, "Origin");
	ASSERT_NE(Scene, nullptr);
	ASSERT_NE(Origin, nullptr);
	EXPECT_EQ(Pawn->GetRootComponent(), Scene);
	// The property name used above and the component's own name are separate things that happen to
	// match; both are fixed here.
	EXPECT_EQ(Scene->GetFName(), FName("Scene"));
	EXPECT_EQ(Pawn->Camera->GetFName(), FName("Camera"));
	EXPECT_EQ(Origin->GetFName(), FName("Origin"));
	EXPECT_EQ(Pawn->Camera->GetAttachParent(), Scene);
	EXPECT_EQ(Origin->GetAttachParent(), Scene);
	// The arrow marks the pivot, the root's origin.
	ExpectVectorNear(Origin->GetRelativeLocation(), FVector::ZeroVector);
}

TEST_F(CameraPawnTest, IsRegisteredWithNothingReplicatedAndTwoUnreliableValidatedServerCalls)
{
	const UClass* Class = AOrvalisPawn::StaticClass();
	EXPECT_EQ(Class->GetFName(), FName("OrvalisPawn"));
	EXPECT_EQ(Class->GetSuperClass(), APawn::StaticClass());
	EXPECT_EQ(Class->GetConfigName(), FName("Game"));
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Config));
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_NotPlaceable | CLASS_Transient));

	std::vector<std::string> Functions;
	for (const auto& Function : Class->GetOwnFunctions())
	{
		Functions.push_back(Function->GetName().ToStdString());
		EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintEvent)) << Functions.back();
		// The prefix decides what is expected: Server_MoveForwardCam must carry both the server
		// and the validate flag, MoveForwardCam neither of them. Reliable is refused for both
		// kinds.
		const bool bServerCall = Functions.back().starts_with("Server_");
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_NetServer), bServerCall) << Functions.back();
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_NetValidate), bServerCall) << Functions.back();
		EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_NetReliable)) << Functions.back();
	}
	const std::vector<std::string> Expected{"MouseX", "MouseY", "MoveForwardCam", "MoveRightCam", "RotateCamPressed",
		"RotateCamReleased", "Server_MoveForwardCam", "Server_MoveRightCam", "UpdateCameraLocationRotation",
		"ZoomInCam", "ZoomOutCam"};
	// Comparing vectors fixes the order as well as the names, so a new function has to be entered
	// at the position where GetOwnFunctions reports it.
	EXPECT_EQ(Functions, Expected);

	// A new property changes this count, and the loop below then requires it to be neither
	// replicated, configurable nor open to Blueprints.
	EXPECT_EQ(Class->GetOwnProperties().size(), 14u);
	for (const auto& Property : Class->GetOwnProperties())
	{
		EXPECT_FALSE(Property->HasAnyFlags(CPF_Net | CPF_BlueprintReadWrite | CPF_BlueprintReadOnly | CPF_Config))
			<< Property->GetFName().ToString();
	}
	TArray<FLifetimeProperty> PawnProps;
	TArray<FLifetimeProperty> CameraPawnProps;
	// The qualified call bypasses virtual dispatch and collects the list of APawn alone, while the
	// next call collects the list of the pawn's real class. Equal lengths mean that the classes in
	// between add nothing to it.
	static_cast<const APawn&>(*Pawn).APawn::GetLifetimeReplicatedProps(PawnProps);
	Pawn->GetLifetimeReplicatedProps(CameraPawnProps);
	EXPECT_EQ(CameraPawnProps.Num(), PawnProps.Num());
}

TEST_F(CameraPawnTest, BeginPlayPutsTheCameraOnItsSphereLookingAtThePivot)
{
	// R 256 and H 45 radians (about 1.018 modulo a turn), Z 0.
	ExpectVectorNear(CameraOffset(*Pawn), FVector(217.83f, 0.0f, 134.48f));
	// The height angle is measured from the vertical: X is 256 * sin(1.018) = 217.83 and Z is 256
	// * cos(1.018) = 134.48. The angle is 58.31 degrees, so looking down at the pivot takes a
	// pitch of 58.31 - 90 = -31.69.
	EXPECT_NEAR(Pawn->Camera->GetRelativeRotation().Pitch, -31.69f, Near);
	ExpectYawNear(CameraYaw(*Pawn), 180.0f);
	EXPECT_NEAR(Pawn->Camera->GetRelativeRotation().Roll, 0.0f, Near);
	// BeginPlay places the camera with the setting as it stands; the clamp to [0.1, 1.0] comes
	// only with the first MouseY while rotating.
	EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraHeightAngle"), 45.0f);
}

TEST_F(CameraPawnTest, TheFirstMouseYWhileRotatingClampsTheDefaultHeightAngle)
{
	struct FCase
	{
		float AxisValue;
		float Height;
		FVector Offset;
		float Pitch;
	};
	// 45 radians plus 2 per axis unit, clamped to [0.1, 1.0]: every value from -22 up gives 1.0.
	const FCase Cases[] = {
		{-22.0f, 1.0f, FVector(215.42f, 0.0f, 138.32f), -32.70f},
		{0.0f, 1.0f, FVector(215.42f, 0.0f, 138.32f), -32.70f},
		{0.5f, 1.0f, FVector(215.42f, 0.0f, 138.32f), -32.70f},
		{1000.0f, 1.0f, FVector(215.42f, 0.0f, 138.32f), -32.70f},
		{-22.25f, 0.5f, FVector(122.73f, 0.0f, 224.66f), -61.35f},
		{-23.0f, 0.1f, FVector(25.56f, 0.0f, 254.72f), -84.27f},
		{-1000.0f, 0.1f, FVector(25.56f, 0.0f, 254.72f), -84.27f},
	};
	StartRotating();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.AxisValue);
		// Each call stores its clamped result, so without this reset the next row would start from
		// 1.0 or 0.1. From 45, an axis of -22.25 gives 45 - 44.5 = 0.5, inside the range, and -23
		// gives -1, raised to 0.1.
		PawnFloat(*Pawn, "CameraHeightAngle") = 45.0f;
		CallPawn(*Pawn, "MouseY", Case.AxisValue);
		EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraHeightAngle"), Case.Height);
		ExpectVectorNear(CameraOffset(*Pawn), Case.Offset);
		EXPECT_NEAR(Pawn->Camera->GetRelativeRotation().Pitch, Case.Pitch, Near);
		ExpectYawNear(CameraYaw(*Pawn), 180.0f);
	}
}

TEST_F(CameraPawnTest, MouseXWhileRotatingTurnsTheCameraAroundThePivotWithoutWrapping)
{
	StartRotating();
	// An axis of 0 still clamps the height angle, here to 1.0, which makes the horizontal distance
	// 256 * sin(1.0) = 215.42 for the numbers below.
	CallPawn(*Pawn, "MouseY", 0.0f);
	// Two radians per axis unit: 0.25 turns the camera by 0.5 radians, or 28.65 degrees, so X is
	// 215.42 * cos(0.5) = 189.05 and Y is 215.42 * sin(0.5) = 103.28.
	CallPawn(*Pawn, "MouseX", 0.25f);
	EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraZAngle"), 0.5f);
	ExpectVectorNear(CameraOffset(*Pawn), FVector(189.05f, 103.28f, 138.32f));
	ExpectYawNear(CameraYaw(*Pawn), 180.0f + 28.65f);
	// Still looking at the pivot.
	ExpectVectorNear(Pawn->Camera->GetForwardVector(), -CameraOffset(*Pawn).GetSafeNormal(), 1e-4f);

	CallPawn(*Pawn, "MouseX", 10.0f);
	// 0.5 + 20 is more than three full turns; a wrapped angle would read about 1.65 instead.
	EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraZAngle"), 20.5f);
	ExpectVectorNear(Pawn->Camera->GetForwardVector(), -CameraOffset(*Pawn).GetSafeNormal(), 1e-4f);
}

TEST_F(CameraPawnTest, MouseAxesWithoutRotateCamChangeNothingAndDoNotReplaceTheCamera)
{
	struct FCase
	{
		const char* Handler;
		float AxisValue;
	};
	// The rows with 0 matter as much as the others: placing the camera again with unchanged angles
	// would leave both settings equal and show only in the camera's location.
	const FCase Cases[] = {{"MouseX", 0.5f}, {"MouseX", 0.0f}, {"MouseY", -0.3f}, {"MouseY", 0.0f}};
	// Held and let go again: not rotating either.
	StartRotating();
	CallPawn(*Pawn, "RotateCamReleased");
	// A camera moved by hand shows whether a handler placed it again.
	const FVector Moved(1.0f, 2.0f, 3.0f);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Handler) + " " + std::to_string(Case.AxisValue));
		Pawn->Camera->SetRelativeLocation(Moved);
		CallPawn(*Pawn, Case.Handler, Case.AxisValue);
		EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraZAngle"), 0.0f);
		EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraHeightAngle"), 45.0f);
		ExpectVectorNear(CameraOffset(*Pawn), Moved);
	}
}

TEST_F(CameraPawnTest, ZoomStepsStayWithinTheRadiusLimits)
{
	struct FCase
	{
		float From;
		const char* Step;
		float To;
	};
	// ZoomInCam adds a step, moving the camera away from the pivot.
	const FCase Cases[] = {
		{256.0f, "ZoomInCam", 272.0f},
		{256.0f, "ZoomOutCam", 240.0f},
		{2048.0f, "ZoomInCam", 2048.0f},
		{2040.0f, "ZoomInCam", 2048.0f},
		{128.0f, "ZoomOutCam", 128.0f},
		{130.0f, "ZoomOutCam", 128.0f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Step) + " from " + std::to_string(Case.From));
		// Writing the radius does not move the camera, so the handler has to place it even when
		// the radius is already at its limit: in the third row the camera still stands at 240 from
		// the row before. A step is 16, so 2040 would reach 2056 and is cut to 2048, and 130 would
		// reach 114 and is raised to 128.
		PawnFloat(*Pawn, "CameraRadius") = Case.From;
		CallPawn(*Pawn, Case.Step);
		EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraRadius"), Case.To);
		// The offset's length equals the radius at any pair of angles, so this needs no knowledge
		// of where the camera stands on its sphere.
		EXPECT_NEAR(CameraOffset(*Pawn).Size(), Case.To, 0.05f);
	}
}

TEST_F(CameraPawnTest, MovesSlideTheRigAlongTheCameraYawOnceWithoutAServerCall)
{
	struct FCase
	{
		float ZAngle;
		const char* Handler;
		float AxisValue;
		FVector Step;
	};
	// Z 0 looks along -X (yaw 180); Z pi/2 along -Y (yaw 270). A server call made here would run here too and
	// move the rig twice.
	const float QuarterTurn = 1.5707964f;
	const FCase Cases[] = {
		{0.0f, "MoveForwardCam", 1.0f, FVector(-5.0f, 0.0f, 0.0f)},
		{0.0f, "MoveForwardCam", -0.5f, FVector(2.5f, 0.0f, 0.0f)},
		{0.0f, "MoveForwardCam", 0.0f, FVector::ZeroVector},
		{0.0f, "MoveRightCam", 1.0f, FVector(0.0f, -5.0f, 0.0f)},
		{QuarterTurn, "MoveForwardCam", 1.0f, FVector(0.0f, -5.0f, 0.0f)},
		{QuarterTurn, "MoveRightCam", 1.0f, FVector(5.0f, 0.0f, 0.0f)},
		{QuarterTurn, "MoveRightCam", -1.0f, FVector(-5.0f, 0.0f, 0.0f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(
			std::string(Case.Handler) + " " + std::to_string(Case.AxisValue) + " at Z " + std::to_string(Case.ZAngle));
		PawnFloat(*Pawn, "CameraZAngle") = Case.ZAngle;
		// The new angle reaches the camera only through this update; without it the camera would
		// keep the heading of the previous row. At yaw 270 the right vector (-sin, cos) is (1, 0),
		// hence the step of +5 along X.
		CallPawn(*Pawn, "UpdateCameraLocationRotation");
		// The rig is not put back between rows, so only the difference made by this one call is
		// compared.
		const FVector Before = Pawn->GetActorLocation();
		CallPawn(*Pawn, Case.Handler, Case.AxisValue);
		ExpectVectorNear(Pawn->GetActorLocation() - Before, Case.Step, 1e-3f);
	}
}

TEST_F(CameraPawnTest, EdgeAxesMoveTheRigEveryInputFrameWithNoKeyHeld)
{
	struct FCase
	{
		float EdgeForward;
		float EdgeRight;
		FVector PerFrame;
	};
	const FCase Cases[] = {
		{0.0f, 0.0f, FVector::ZeroVector},
		{0.4f, 0.0f, FVector(-2.0f, 0.0f, 0.0f)},
		{0.0f, -1.0f, FVector(0.0f, 5.0f, 0.0f)},
		{1.0f, 1.0f, FVector(-5.0f, -5.0f, 0.0f)},
	};
	constexpr int32 Frames = 3;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(std::to_string(Case.EdgeForward) + ", " + std::to_string(Case.EdgeRight));
		// Both axes are written in every row because they stay set. No handler is called here: the
		// input frames apply them, so 0.4 at 5 units per axis unit gives -2 a frame and -6 over
		// three frames. The row with both at 1 shows that a diagonal is not shortened to unit
		// length.
		PawnFloat(*Pawn, "EdgeForwardAxis") = Case.EdgeForward;
		PawnFloat(*Pawn, "EdgeRightAxis") = Case.EdgeRight;
		const FVector Before = Pawn->GetActorLocation();
		Session.Pump(Frames);
		ExpectVectorNear(Pawn->GetActorLocation() - Before, Case.PerFrame * float(Frames), 1e-3f);
	}
}

TEST_F(CameraPawnTest, TheServerCallsCheckTheAxisValueAlsoWhenRunHere)
{
	struct FCase
	{
		const char* Call;
		float AxisValue;
		bool bAccepted;
		FVector Step;
	};
	// NaN compares false with both limits, so a check that only looks for values beyond them would
	// let it pass; it gets rows of its own.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const FCase Cases[] = {
		{"Server_MoveForwardCam", 1.0f, true, FVector(-5.0f, 0.0f, 0.0f)},
		{"Server_MoveForwardCam", -1.0f, true, FVector(5.0f, 0.0f, 0.0f)},
		{"Server_MoveRightCam", 1.0f, true, FVector(0.0f, -5.0f, 0.0f)},
		{"Server_MoveForwardCam", 1.5f, false, FVector::ZeroVector},
		{"Server_MoveRightCam", -1.5f, false, FVector::ZeroVector},
		{"Server_MoveForwardCam", NaN, false, FVector::ZeroVector},
		{"Server_MoveRightCam", NaN, false, FVector::ZeroVector},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Call) + " " + std::to_string(Case.AxisValue));
		// Without clearing, the message from a refused row would still be found in the rows after
		// it.
		Host().GetLog().ClearHistory();
		const FVector Before = Pawn->GetActorLocation();
		CallPawn(*Pawn, Case.Call, Case.AxisValue);
		ExpectVectorNear(Pawn->GetActorLocation() - Before, Case.Step, 1e-3f);
		// A refused call has to name its validation function in the log, and an accepted one must
		// not; the unchanged position alone would not tell why nothing moved.
		EXPECT_EQ(Host().GetLog().Contains(std::string(Case.Call) + "_Validate"), !Case.bAccepted);
	}
}

TEST_F(CameraPawnTest, TheProjectKeysAndMouseDriveTheRig)
{
	FConsole Console(Host());
	// Runs the console lines and then pumps the session once, so all lines given together take
	// effect in the same frame. A failed ASSERT leaves only the lambda, before its pump.
	const auto Frame = [&](std::initializer_list<const char*> Lines) {
		for (const char* Line : Lines)
		{
			ASSERT_TRUE(Console.Exec(Line)) << Line;
		}
		Session.Pump();
	};

	Frame({"key press RightMouseButton"});
	// The first frame while rotating already calls MouseY, with 0: the default height angle is clamped.
	EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraHeightAngle"), 1.0f);
	// The deltas pass through the same factor of 2: Z becomes 0.5, and the height angle goes from
	// the clamped 1.0 to 1.0 - 0.4 = 0.6.
	Frame({"mouse delta 0.25 -0.2"});
	EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraZAngle"), 0.5f);
	EXPECT_NEAR(PawnFloat(*Pawn, "CameraHeightAngle"), 0.6f, 1e-5f);
	// The release must win over a movement in the same frame; otherwise Z would go on to 2.5 and
	// the height angle back up to 1.0.
	Frame({"key release RightMouseButton", "mouse delta 1 1"});
	EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraZAngle"), 0.5f);
	EXPECT_NEAR(PawnFloat(*Pawn, "CameraHeightAngle"), 0.6f, 1e-5f);

	Frame({"key tap MouseScrollUp"});
	EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraRadius"), 272.0f);
	// Two taps in one frame count as two steps: 272 - 32 = 240.
	Frame({"key tap MouseScrollDown", "key tap MouseScrollDown"});
	EXPECT_FLOAT_EQ(PawnFloat(*Pawn, "CameraRadius"), 240.0f);

	// Yaw 180 + 28.65 degrees: forward is (cos, sin) of that, 5 units a frame while W is held.
	const float Yaw = FMath::DegreesToRadians(180.0f + 28.647890f);
	const FVector Start = Pawn->GetActorLocation();
	Frame({"key press W"});
	Frame({});
	// The frame with the release no longer moves the rig, so W acts in the two frames before it
	// and gives 10 units; D, released one frame after its press, gives 5.
	Frame({"key release W"});
	ExpectVectorNear(Pawn->GetActorLocation() - Start, FVector(std::cos(Yaw), std::sin(Yaw), 0.0f) * 10.0f, 1e-3f);
	Frame({"key press D"});
	Frame({"key release D"});
	ExpectVectorNear(Pawn->GetActorLocation() - Start,
		FVector(std::cos(Yaw), std::sin(Yaw), 0.0f) * 10.0f + FVector(-std::sin(Yaw), std::cos(Yaw), 0.0f) * 5.0f,
		1e-3f);
}
