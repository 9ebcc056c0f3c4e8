/*
 * Follows key and mouse events from the console or a direct InputKey call to the bound handlers of
 * pawn and controller. Events are collected between frames and delivered when the machine ticks,
 * so tests send input first, run a frame and then read the traces. Further tests cover what
 * happens when pawns or controllers are replaced, destroyed or carried off by a map change. Many
 * clear the trace after a first frame to leave out what start-up recorded.
 */
#include "InputTestWorld.h"

#include "engine/input/InputFrame.h"
#include "engine/input/PlayerInput.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;

namespace
{
// Counts exact matches of the whole line, so other entries such as the per-frame axis lines do not
// disturb the result.
int32 CountOf(const std::vector<std::string>& Trace, const std::string& Line)
{
	return static_cast<int32>(std::count(Trace.begin(), Trace.end(), Line));
}
}

using PlayerInput = FInputTestWorld;

TEST_F(PlayerInput, LocalPossessionSetsUpThePawnsInput)
{
	ASSERT_NE(Pawn(), nullptr);
	EXPECT_EQ(Pawn()->SetupCount, 1);
	ASSERT_NE(Pawn()->InputComponent, nullptr);
	// The three axes are MoveForward, Turn and Pitch; W and S share one binding because bindings
	// are made per axis name, not per key.
	EXPECT_EQ(Pawn()->InputComponent->AxisBindings.Num(), 3);
}

TEST_F(PlayerInput, TheControllersInputComponentComesFromItsOwnSetUp)
{
	Frame();
	ASSERT_NE(Controller()->InputComponent, nullptr);
	EXPECT_EQ(Controller()->InputComponent->GetFName(), FName("PC_InputComponent0"));
	EXPECT_EQ(Controller()->InputComponent->ActionBindings.Num(), 3);
	EXPECT_NE(Controller()->PlayerInput, nullptr);
}

TEST_F(PlayerInput, AHeldKeyDoesNothingUntilReleasedThenFiresOnce)
{
	// Move is bound to the release of the key, so the five frames of holding must record nothing.
	Exec("key press M");
	for (int32 I = 0; I < 5; ++I)
	{
		Frame();
	}
	EXPECT_EQ(CountOf(Controller()->Trace, "pc Move"), 0);
	Exec("key release M");
	Frame();
	// The second frame shows that the release was used up by the first and is not delivered again.
	Frame();
	EXPECT_EQ(CountOf(Controller()->Trace, "pc Move"), 1);
}

TEST_F(PlayerInput, APressedBindingFiresOncePerPressNotPerFrame)
{
	Exec("key press RightMouseButton");
	Frame();
	Frame();
	Exec("key press RightMouseButton"); // still down: not a second press
	Frame();
	EXPECT_EQ(CountOf(Pawn()->Trace, "pawn RotatePressed"), 1);
	// Both changes fall between two frames. Looking at the key's state once per frame would find
	// it down both times and miss them, so the events themselves have to be kept. The count ends
	// at two presses and one release.
	Exec("key release RightMouseButton");
	Exec("key press RightMouseButton");
	Frame();
	EXPECT_EQ(CountOf(Pawn()->Trace, "pawn RotatePressed"), 2);
	EXPECT_EQ(CountOf(Pawn()->Trace, "pawn RotateReleased"), 1);
}

TEST_F(PlayerInput, EventsWithinOneFrameFireInTheOrderTheyHappened)
{
	Frame();
	Pawn()->Trace.clear();
	Exec("key tap RightMouseButton");
	Exec("key tap LeftMouseButton");
	Frame();
	// Axis and tick lines follow the actions within the same frame, so the comparison is limited
	// to the first three entries. The controller's Select appears here because it records into the
	// pawn's trace.
	const std::vector<std::string> Actions(Pawn()->Trace.begin(), Pawn()->Trace.begin() + 3);
	EXPECT_THAT(Actions, ElementsAre("pawn RotatePressed", "pawn RotateReleased", "pc Select"));
}

TEST_F(PlayerInput, ThePawnsComponentRunsBeforeTheControllersAndInputBeforeTheWorld)
{
	Frame();
	Pawn()->Trace.clear();
	Exec("key tap MouseScrollUp");
	Frame();
	// Pawn and controller both bind Zoom, and the pawn's handler comes first without keeping the
	// controller's from running. Actions precede axes, and the world ticks last.
	EXPECT_THAT(Pawn()->Trace, ElementsAre("pawn Zoom", "pc Zoom", "pawn MoveForward", "pawn Tick"));
}

TEST_F(PlayerInput, AxesAreCalledEveryFrameWithTheirValueZeroIncluded)
{
	Frame();
	Exec("key press W");
	Frame();
	Exec("key press S");
	Frame();
	Exec("key release W");
	Frame();
	Exec("key release S");
	Frame();
	// One value per frame: no key gives 0, W gives 1, W and S together give 1 - 1 = 0, S alone
	// gives -1, and after both are released it is 0 again.
	EXPECT_THAT(Pawn()->Forward, ElementsAre(0.0f, 1.0f, 0.0f, -1.0f, 0.0f));
}

TEST_F(PlayerInput, MouseMovementDrivesTheMouseAxesForOneFrame)
{
	Exec("mouse delta 3 -2");
	Exec("mouse delta 1 0.5");
	Frame();
	Frame();
	// Movements within a frame add up: 3 + 1 = 4 for X, and (-2 + 0.5) * 2 = -3 for Y. The second
	// frame reads 0 because the sums are used up.
	EXPECT_THAT(Pawn()->MouseX, ElementsAre(4.0f, 0.0f));
	EXPECT_THAT(Pawn()->MouseY, ElementsAre(-3.0f, 0.0f)); // scale 2
}

TEST_F(PlayerInput, ACursorMoveStaysInTheViewportAndMovesTheAxesUpwardsPositive)
{
	Controller()->MousePosition = FVector2D(100.0f, 100.0f);
	Exec("mouse move 110 90");
	Frame();
	EXPECT_EQ(Controller()->MousePosition, FVector2D(110.0f, 90.0f));
	EXPECT_THAT(Pawn()->MouseX, ElementsAre(10.0f));
	// The cursor goes from 100 to 90 in Y, which is up on the screen and counts as +10; the axis
	// scale of 2 makes it 20.
	EXPECT_THAT(Pawn()->MouseY, ElementsAre(20.0f));
	Exec("mouse move -50 99999");
	// Positions outside the viewport are clamped: -50 becomes 0, and 99999 becomes the viewport
	// height itself.
	EXPECT_EQ(Controller()->MousePosition, FVector2D(0.0f, Controller()->ViewportSize.Y));
}

TEST_F(PlayerInput, BindingsOfADestroyedPawnNoLongerFire)
{
	Frame();
	AInputTestPawn* Old = Pawn();
	// This copy of the shared pointer keeps the lines alive once the pawn has been collected. Old
	// must not be read after the frame below.
	const std::shared_ptr<std::vector<std::string>> Journal = Old->Journal;
	Journal->clear();
	Old->Destroy();
	Exec("key tap RightMouseButton");
	Frame(); // the machine collects the pawn at the end of the frame
	EXPECT_EQ(CountOf(*Journal, "pawn RotatePressed"), 0);
}

TEST_F(PlayerInput, AHandlerThatReplacesThePawnMidFrameDoesNotBreakTheWalk)
{
	Frame();
	// Possessing a new pawn from inside the pawn's own handler clears the bindings being walked.
	AInputTestPawn* Replacement = Machine.GetWorld()->SpawnActor<AInputTestPawn>(
		AInputTestPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
	// The extra binding sits behind the one that swaps the pawn, so the walk still has an entry
	// ahead of it when the list is cleared.
	Pawn()->InputComponent->BindAction(FName("RotateCam"), IE_Pressed, Controller(), &AInputTestController::Move);
	// Index 1 is the RotateCam press, following the order in SetupPlayerInputComponent.
	Pawn()->InputComponent->ActionBindings[1].Handler = [this, Replacement] { Controller()->Possess(Replacement); };
	Exec("key press RightMouseButton");
	Frame();
	EXPECT_EQ(Pawn(), Replacement);
	EXPECT_EQ(Replacement->SetupCount, 1);
	Exec("key release RightMouseButton");
	Frame();
	// The key went down under the old pawn, yet its release reaches the new one: the key state
	// belongs to the controller's input, not to the pawn.
	EXPECT_EQ(CountOf(Replacement->Trace, "pawn RotateReleased"), 1);
}

TEST_F(PlayerInput, AReplicatedPawnArrivingOnAClientSetsUpItsInput)
{
	AInputTestPawn* Arrived = Machine.GetWorld()->SpawnActor<AInputTestPawn>(
		AInputTestPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
	// What replication does: write the property, then run its callback.
	const FProperty* PawnProperty = Controller()->GetClass()->FindPropertyByName(FName("Pawn"));
	// The property is found by its reflected name, so this must be non-null before the raw write
	// below goes through it.
	ASSERT_NE(PawnProperty, nullptr);
	*PawnProperty->ContainerPtrToValuePtr<APawn*>(Controller()) = Arrived;
	// The write bypasses Possess, so the callback alone has to set up the new pawn's input, and do
	// so just once.
	Controller()->OnRep_Pawn();
	EXPECT_EQ(Arrived->SetupCount, 1);
	Exec("key tap RightMouseButton");
	Frame();
	EXPECT_EQ(CountOf(Arrived->Trace, "pawn RotatePressed"), 1);
}

TEST(PlayerInputKeys, PressAndReleaseOnlyCountWhenTheyChangeTheKey)
{
	FMachine Machine("keys");
	UPlayerInput* Input = NewObject<UPlayerInput>(Machine, nullptr);
	// InputKey returns whether the event changed the key's state. Releasing a key that is up,
	// pressing one that is down and a repeat all return false.
	EXPECT_FALSE(Input->InputKey(FName("M"), IE_Released));
	EXPECT_TRUE(Input->InputKey(FName("M"), IE_Pressed));
	EXPECT_FALSE(Input->InputKey(FName("M"), IE_Pressed));
	EXPECT_TRUE(Input->IsPressed(FName("M")));
	EXPECT_FALSE(Input->InputKey(FName("M"), IE_Repeat));
	EXPECT_TRUE(Input->InputKey(FName("M"), IE_Released));
	EXPECT_FALSE(Input->IsPressed(FName("M")));
}

TEST(PlayerInputKeys, AFloodOfEventsBetweenFramesIsBounded)
{
	FMachine Machine("flood");
	UPlayerInput* Input = NewObject<UPlayerInput>(Machine, nullptr);
	int32 Accepted = 0;
	for (int32 I = 0; I < 5000; ++I)
	{
		// Press and release alternate, so each event is a real change and would be accepted on its
		// own merits. No frame runs in between, which leaves the limit as the reason why fewer
		// than 5000 get through.
		Accepted += Input->InputKey(FName("M"), I % 2 == 0 ? IE_Pressed : IE_Released) ? 1 : 0;
	}
	EXPECT_LT(Accepted, 5000);
	EXPECT_TRUE(Machine.GetLog().Contains("key events in one frame"));
}

TEST_F(PlayerInput, OnlyTheLocalControllersStillInTheWorldTakeInput)
{
	Frame();
	AInputTestController* First = Controller();
	auto* Second = Machine.GetWorld()->SpawnActor<AInputTestController>();
	ASSERT_NE(Second, nullptr);
	// This controller is spawned directly and not logged in, so its input has to be initialized by
	// hand before PlayerInput is used.
	Second->InitInputSystem();
	Second->PlayerInput->InputKey(FName("M"), IE_Pressed);
	Second->PlayerInput->InputKey(FName("M"), IE_Released);
	Frame();
	EXPECT_THAT(Second->Trace, ElementsAre("pc Move"));
	// Both controllers take input in the same frame, but the lookup keeps returning the first for
	// as long as it is in the world.
	EXPECT_EQ(FindLocalPlayerController(*Machine.GetWorld()), First);

	Machine.GetWorld()->DestroyActor(First);
	Frame();
	EXPECT_EQ(FindLocalPlayerController(*Machine.GetWorld()), Second);

	// The old world's controllers are gone with it; the new map's own takes the keys.
	Machine.ServerTravel("/Game/Maps/InputTestMap");
	Frame();
	ASSERT_NE(Controller(), nullptr);
	EXPECT_EQ(FindLocalPlayerController(*Machine.GetWorld()), Controller());
	Exec("key tap M");
	Frame();
	// The new controller starts with an empty trace, so the single line shows that the tap reached
	// it, and reached it once.
	EXPECT_THAT(Controller()->Trace, ElementsAre("pc Move"));
}
