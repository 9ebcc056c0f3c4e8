/*
 * Runs a listen server with one client and checks which machine may move the client's camera pawn.
 * The base fixture swaps the pawn class before the client joins and looks up the pawns on the
 * server. One derived fixture uses the native class, whose pawn stays on the server; the other
 * uses a replicated class and waits until the client holds its copy. The tests call handlers or
 * press keys, pump frames, then compare positions and logs. A handler moves the caller's copy at
 * once, while the server's copy follows only after pumping, and only if the call is accepted.
 */
#include "CameraPawnTestSupport.h"
#include "GameTestFixture.h"
#include "ParamName.h"

#include "engine/framework/PlayerController.h"
#include "engine/input/Console.h"
#include "engine/input/InputComponent.h"
#include "engine/object/ClassBuilder.h"
#include "engine/object/WeakObjectPtr.h"
#include "game/Orvalis_GameMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// Content that turns the pawn's replication back on, so that each client gets a copy of his own pawn.
class AReplicatedCameraPawn : public AOrvalisPawn
{
	DECLARE_CLASS(AReplicatedCameraPawn, AOrvalisPawn)
public:
	AReplicatedCameraPawn() { SetReplicates(true); }
};

IMPLEMENT_CLASS(AReplicatedCameraPawn, "/Game/Tests")

void AReplicatedCameraPawn::DescribeClass(TClassBuilder<AReplicatedCameraPawn>&) {}

namespace
{
// The tolerance of 0.001 absorbs float rounding and is far below the five units of a full step. A
// NaN component fails too, since it is near nothing.
void ExpectVectorNear(const FVector& Actual, const FVector& Expected)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-3f);
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3f);
	EXPECT_NEAR(Actual.Z, Expected.Z, 1e-3f);
}
}

// A listen server on the shipped level and one client, whose pawn on the server is of the class given.
class CameraPawnNetworkTest : public ::testing::Test
{
protected:
	explicit CameraPawnNetworkTest(UClass* InClientPawnClass) : ClientPawnClass(InClientPawnClass) {}

	void SetUp() override
	{
		Session.StartHost("/Game/Maps/LevelGeneration?listen");
		// A skip only leaves this function, so a derived SetUp has to test for it before it goes
		// on.
		if (!Session.IsHostListening())
		{
			GTEST_SKIP() << "this build has no network driver";
		}
		AOrvalis_GameMode* GameMode = GameModeOf<AOrvalis_GameMode>(Host());
		ASSERT_NE(GameMode, nullptr);
		// This has to happen between the host's start and the client's joining: the class is meant
		// for the client's pawn, not for the host's.
		GameMode->DefaultPawnClass = ClientPawnClass;
		Session.AddClient();
		// Two controllers mean that both players are in. The host came first and has index 0, the
		// client index 1.
		ASSERT_TRUE(Session.PumpUntil([&] { return GameMode->PlayerControllerList.Num() == 2; }));
		ClientControllerOnServer = GameMode->PlayerControllerList[1];
		ServerCopy = Cast<AOrvalisPawn>(ClientControllerOnServer->GetPawn());
		ASSERT_NE(ServerCopy, nullptr);
		HostPawn = Cast<AOrvalisPawn>(GameMode->PlayerControllerList[0]->GetPawn());
		ASSERT_NE(HostPawn, nullptr);
	}

	FMachine& Host() { return Session.GetHost(); }
	FMachine& Client() { return Session.GetClient(0); }
	APlayerController* ClientsOwnController() { return FirstPlayerControllerOf<APlayerController>(Client()); }

	int32 CameraPawnsOnClient()
	{
		int32 Count = 0;
		for (AActor* Actor : Client().GetWorld()->GetActors())
		{
			// Compares the exact class, so a pawn of a derived class would not be counted.
			Count += Actor->GetClass() == ClientPawnClass ? 1 : 0;
		}
		return Count;
	}

	UClass* ClientPawnClass;
	FGameTestSession Session;
	APlayerController* ClientControllerOnServer = nullptr;
	// The client's pawn as it stands in the host's world. The raw pointer holds only while the
	// player stays logged in, since logging out destroys the pawn he possesses.
	AOrvalisPawn* ServerCopy = nullptr;
	AOrvalisPawn* HostPawn = nullptr;
};

class NativeCameraPawnNetworkTest : public CameraPawnNetworkTest
{
protected:
	NativeCameraPawnNetworkTest() : CameraPawnNetworkTest(AOrvalisPawn::StaticClass()) {}
};

TEST_F(NativeCameraPawnNetworkTest, TheClientsPawnStaysOnTheServerAndItsKeysMoveNothingThere)
{
	EXPECT_EQ(ServerCopy->GetOwner(), static_cast<AActor*>(ClientControllerOnServer));
	// An absence can only be shown after waiting: these frames give a replicated pawn the time to
	// arrive.
	Session.Pump(30);
	ASSERT_NE(ClientsOwnController(), nullptr);
	EXPECT_EQ(ClientsOwnController()->GetPawn(), nullptr);
	EXPECT_EQ(CameraPawnsOnClient(), 0);

	FConsole Console(Client());
	// The key is not released, so it stays held through the frames that follow.
	ASSERT_TRUE(Console.Exec("key press W"));
	Session.Pump(30);
	ExpectVectorNear(ServerCopy->GetActorLocation(), FVector::ZeroVector);
	ExpectVectorNear(HostPawn->GetActorLocation(), FVector::ZeroVector);
}

TEST_F(NativeCameraPawnNetworkTest, APawnTheClientSpawnsForItselfHasAuthorityThereAndSendsNothing)
{
	AOrvalisPawn* Local = Client().GetWorld()->SpawnActor<AOrvalisPawn>(
		AOrvalisPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Local, nullptr);
	ASSERT_TRUE(Local->HasAuthority());
	// Clears what joining has logged, so that the check below sees only what the call causes.
	Client().GetLog().ClearHistory();
	CallPawn(*Local, "MoveForwardCam", 1.0f);
	// One call with value 1 is a step of five units along the camera's yaw; at yaw 180 that is -5
	// on X.
	ExpectVectorNear(Local->GetActorLocation(), FVector(-5.0f, 0.0f, 0.0f));
	Session.Pump(30);
	EXPECT_FALSE(Client().GetLog().Contains("Server_MoveForwardCam"));
	ExpectVectorNear(ServerCopy->GetActorLocation(), FVector::ZeroVector);
}

class ReplicatedCameraPawnNetworkTest : public CameraPawnNetworkTest
{
protected:
	ReplicatedCameraPawnNetworkTest() : CameraPawnNetworkTest(AReplicatedCameraPawn::StaticClass()) {}

	void SetUp() override
	{
		CameraPawnNetworkTest::SetUp();
		// A skip or failed assertion in the base SetUp returns only from that function. Going on
		// would pump for a client that may not exist.
		if (IsSkipped() || HasFatalFailure())
		{
			return;
		}
		// Looks the copy up anew in each pass, as the controller and its pawn may not be there
		// yet. The input component is awaited as well because the tests read its bindings.
		ASSERT_TRUE(Session.PumpUntil([&] {
			APlayerController* Own = ClientsOwnController();
			ClientCopy = Own ? Cast<AOrvalisPawn>(Own->GetPawn()) : nullptr;
			return ClientCopy && ClientCopy->InputComponent;
		}));
	}

	// Pumps until the server's copy has left Before, or until the host has refused a call to Call.
	void PumpUntilServerAnswers(const FVector& Before, const std::string& Call)
	{
		// The result is dropped on purpose: when the wait runs out, the position check after it
		// reports the failure. Stopping on a refusal keeps a rejected call from using up the full
		// wait.
		Session.PumpUntil(
			[&] {
				return !ServerCopy->GetActorLocation().Equals(Before, 1e-4f) ||
					Host().GetLog().Contains(Call + "_Validate");
			},
			120);
	}

	AOrvalisPawn* ClientCopy = nullptr;
};

TEST_F(ReplicatedCameraPawnNetworkTest, TheClientsCopyIsHisOwnWithoutAuthorityAndBoundToHisInput)
{
	EXPECT_LT(ClientCopy->GetLocalRole(), ROLE_Authority);
	EXPECT_EQ(ClientCopy->GetOwner(), ClientsOwnController());
	EXPECT_EQ(ClientCopy->InputComponent->ActionBindings.Num(), 4);
	EXPECT_EQ(ClientCopy->InputComponent->AxisBindings.Num(), 4);
	ExpectVectorNear(ClientCopy->GetActorLocation(), ServerCopy->GetActorLocation());
}

TEST_F(ReplicatedCameraPawnNetworkTest, TheServerMovesItsCopyForAxisValuesWithinOne)
{
	struct FCase
	{
		const char* Handler;
		float AxisValue;
		FVector Step;
	};
	// Both copies look along -X (yaw 180).
	const FCase Cases[] = {
		{"MoveForwardCam", 1.0f, FVector(-5.0f, 0.0f, 0.0f)},
		{"MoveForwardCam", -1.0f, FVector(5.0f, 0.0f, 0.0f)},
		{"MoveRightCam", 1.0f, FVector(0.0f, -5.0f, 0.0f)},
		{"MoveRightCam", -1.0f, FVector(0.0f, 5.0f, 0.0f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Handler) + " " + std::to_string(Case.AxisValue));
		const std::string Call = std::string("Server_") + Case.Handler;
		// Positions carry over from case to case, so each step is measured as a difference: the
		// first case leaves X at -5, the second brings it back to 0.
		const FVector ClientBefore = ClientCopy->GetActorLocation();
		const FVector ServerBefore = ServerCopy->GetActorLocation();
		CallPawn(*ClientCopy, Case.Handler, Case.AxisValue);
		// Checked before any frame is pumped, so this is the client's own local step and not a
		// replicated one.
		ExpectVectorNear(ClientCopy->GetActorLocation() - ClientBefore, Case.Step);
		PumpUntilServerAnswers(ServerBefore, Call);
		ExpectVectorNear(ServerCopy->GetActorLocation() - ServerBefore, Case.Step);
	}
	// Both ends of the range, 1 and -1, count as valid.
	EXPECT_FALSE(Host().GetLog().Contains("_Validate"));
}

// One call the server must refuse. GoogleTest finds PrintTo by argument-dependent lookup and
// prints the handler and value when a case fails.
struct FRefusedMove
{
	const char* Handler;
	float AxisValue;
	friend void PrintTo(const FRefusedMove& Move, std::ostream* Out)
	{
		*Out << Move.Handler << '(' << Move.AxisValue << ')';
	}
};

class RefusedCameraMoveTest : public ReplicatedCameraPawnNetworkTest, public ::testing::WithParamInterface<FRefusedMove>
{
};

// A refused check counts as cheating: the server closes the sender's connection and logs the player out, which
// destroys the pawn he possesses. The server's copy is released from its controller first (it keeps its owner, so
// the call is still the client's own) to stay in the world and show that it has not moved.
TEST_P(RefusedCameraMoveTest, TheServerRefusesTheCallAndDropsTheSender)
{
	const FRefusedMove& Move = GetParam();
	const std::string Call = std::string("Server_") + Move.Handler;
	ClientControllerOnServer->UnPossess();
	ASSERT_EQ(ServerCopy->GetOwner(), static_cast<AActor*>(ClientControllerOnServer));
	const FVector ClientBefore = ClientCopy->GetActorLocation();
	const FVector ServerBefore = ServerCopy->GetActorLocation();
	// A weak pointer, so that a destroyed pawn shows up as invalid below and is not read through a
	// dangling pointer.
	const TWeakObjectPtr<AOrvalisPawn> Server(ServerCopy);
	CallPawn(*ClientCopy, Move.Handler, Move.AxisValue);
	// The sender's own copy takes its local step first.
	if (std::isfinite(Move.AxisValue))
	{
		// The local step is not limited to one: 1.5 and -1.5 both go 7.5 units. NaN is left out
		// because no distance can be compared with it.
		EXPECT_NEAR(
			FVector::Dist(ClientCopy->GetActorLocation(), ClientBefore), std::abs(Move.AxisValue) * 5.0f, 1e-3f);
	}
	ASSERT_TRUE(Session.PumpUntil([&] { return Host().GetLog().Contains(Call + "_Validate refused"); }, 120));
	EXPECT_TRUE(Host().GetLog().Contains("failed its validation"));
	ASSERT_TRUE(Server.IsValid());
	// For the NaN case this also shows that the value never reached the server's position.
	ExpectVectorNear(Server->GetActorLocation(), ServerBefore);
}

INSTANTIATE_TEST_SUITE_P(AxisValuesAboveOne, RefusedCameraMoveTest,
	::testing::Values(FRefusedMove{"MoveForwardCam", 1.5f}, FRefusedMove{"MoveRightCam", -1.5f},
		FRefusedMove{"MoveForwardCam", std::numeric_limits<float>::quiet_NaN()}),
	[](const auto& Info) {
		// The parentheses make a std::string first; two plain character pointers cannot be added.
		// The value goes through ParamNameFromText because a test name cannot hold a dot or a
		// minus sign.
		return Info.param.Handler + ("_" + ParamNameFromText(::testing::PrintToString(Info.param.AxisValue)));
	});

TEST_F(ReplicatedCameraPawnNetworkTest, TheServersCopyMovesAlongItsOwnCameraYawNotTheClients)
{
	CallPawn(*ClientCopy, "RotateCamPressed");
	CallPawn(*ClientCopy, "MouseX", 0.25f);
	// Makes sure that the two yaws differ enough for the steps to be told apart. Normalizing
	// handles the wrap: a yaw of -150 gives -330, which becomes 30.
	ASSERT_GT(std::abs(FRotator::NormalizeAxis(CameraYaw(*ClientCopy) - 180.0f)), 20.0f);
	const FVector ClientBefore = ClientCopy->GetActorLocation();
	const FVector ServerBefore = ServerCopy->GetActorLocation();
	CallPawn(*ClientCopy, "MoveForwardCam", 1.0f);
	const float ClientYaw = FMath::DegreesToRadians(CameraYaw(*ClientCopy));
	// The client's step follows its turned camera: five units along (cos yaw, sin yaw).
	ExpectVectorNear(
		ClientCopy->GetActorLocation() - ClientBefore, FVector(std::cos(ClientYaw), std::sin(ClientYaw), 0.0f) * 5.0f);
	PumpUntilServerAnswers(ServerBefore, "Server_MoveForwardCam");
	// The server's camera was never turned, so its step still runs along -X.
	ExpectVectorNear(ServerCopy->GetActorLocation() - ServerBefore, FVector(-5.0f, 0.0f, 0.0f));
}

TEST_F(ReplicatedCameraPawnNetworkTest, AKeyHeldOnTheClientMovesBothCopiesAlike)
{
	FConsole Console(Client());
	ASSERT_TRUE(Console.Exec("key press W"));
	// Ten frames with the key held at five units each give the -50 expected below.
	Session.Pump(10);
	ASSERT_TRUE(Console.Exec("key release W"));
	Session.Pump();
	ExpectVectorNear(ClientCopy->GetActorLocation(), FVector(-50.0f, 0.0f, 0.0f));
	// The calls with value 0 of the frames before and after move nothing.
	EXPECT_TRUE(Session.PumpUntil(
		[&] { return ServerCopy->GetActorLocation().Equals(ClientCopy->GetActorLocation(), 1e-3f); }, 120));
	// Both copies already agree here; the extra frames would reveal a late call that carries the
	// server's copy past -50.
	Session.Pump(30);
	ExpectVectorNear(ServerCopy->GetActorLocation(), FVector(-50.0f, 0.0f, 0.0f));
	EXPECT_FALSE(Host().GetLog().Contains("dropped"));
}

TEST_F(ReplicatedCameraPawnNetworkTest, TheListenServerSendsNoCallForPawnsItHasAuthorityOver)
{
	// A third sort of pawn next to the host's own and the client's: replicated, but spawned
	// without a controller.
	AOrvalisPawn* Replicated = Host().GetWorld()->SpawnActor<AOrvalisPawn>(
		AReplicatedCameraPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Replicated, nullptr);
	// A call sent from here would run here as well and move the pawn a second time.
	for (AOrvalisPawn* Pawn : {HostPawn, Replicated, ServerCopy})
	{
		SCOPED_TRACE(Pawn->GetName().ToStdString());
		const FVector Before = Pawn->GetActorLocation();
		CallPawn(*Pawn, "MoveRightCam", 1.0f);
		// A second run of the move on the spot would show as -10 on Y.
		ExpectVectorNear(Pawn->GetActorLocation() - Before, FVector(0.0f, -5.0f, 0.0f));
	}
}
