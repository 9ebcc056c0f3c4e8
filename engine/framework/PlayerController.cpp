/*
 * Turns a player's devices and camera into input for the pawn and rays into the world.
 * TickPlayerInput makes the input objects on first use, stacks the pawn's component before the
 * controller's and hands the stack to PlayerInput. IsLocalController decides whether a replicated
 * pawn gets its input set up here. GetHitResultUnderCursor and ProjectWorldLocationToScreen share
 * one view point, field of view and viewport size, and do opposite calculations, so a change to
 * the projection in one must be made in the other.
 */
#include "engine/framework/PlayerController.h"

#include "engine/actor/CameraComponent.h"
#include "engine/framework/Machine.h"
#include "engine/framework/Pawn.h"
#include "engine/input/InputComponent.h"
#include "engine/input/PlayerInput.h"
#include "engine/math/MathUtility.h"
#include "engine/object/ClassBuilder.h"
#include "engine/object/NewObject.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(APlayerController, "/Script/Engine")

void APlayerController::DescribeClass(TClassBuilder<APlayerController>& Class)
{
	Class.Property("InputComponent", &APlayerController::InputComponent)
		.Property("PlayerInput", &APlayerController::PlayerInput, CPF_Transient)
		.Property("bShowMouseCursor", &APlayerController::bShowMouseCursor, CPF_BlueprintReadWrite)
		.Property("bEnableClickEvents", &APlayerController::bEnableClickEvents, CPF_BlueprintReadWrite);
}

APlayerController::APlayerController()
{
	SetReplicates(true);
}

void APlayerController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	if (FMachine* Machine = GetMachine())
	{
		// Searches of the machine's controller list can find this controller only after it is
		// added here.
		Machine->GetPlayerControllers().Add(this);
	}
}

void APlayerController::SetupInputComponent()
{
	if (!InputComponent)
	{
		InputComponent = NewObject<UInputComponent>(this, UInputComponent::StaticClass(), FName("PC_InputComponent0"));
		InputComponent->RegisterComponent();
	}
}

void APlayerController::InitInputSystem()
{
	if (!PlayerInput)
	{
		PlayerInput = NewObject<UPlayerInput>(this);
		if (FMachine* Machine = GetMachine())
		{
			PlayerInput->SetInputSettings(Machine->GetInputSettings());
		}
	}
	// Runs on every call, even when PlayerInput exists already; SetupInputComponent does its own
	// null test, so a second call creates nothing.
	SetupInputComponent();
}

void APlayerController::TickPlayerInput(float DeltaSeconds)
{
	if (!PlayerInput)
	{
		InitInputSystem();
	}
	// The stack is built anew each tick, so a newly possessed pawn's component takes part from the
	// next tick on.
	TArray<UInputComponent*> Stack;
	BuildInputStack(Stack);
	PlayerInput->ProcessInputStack(Stack, DeltaSeconds);
}

void APlayerController::BuildInputStack(TArray<UInputComponent*>& OutStack) const
{
	if (const APawn* ControlledPawn = GetPawn(); IsValid(ControlledPawn) && IsValid(ControlledPawn->InputComponent))
	{
		OutStack.Add(ControlledPawn->InputComponent);
	}
	if (IsValid(InputComponent))
	{
		OutStack.Add(InputComponent);
	}
}

void APlayerController::OnRep_Pawn()
{
	Super::OnRep_Pawn();
	// The replicated value may be null when the pawn was given up, so the pawn is tested before
	// its input is set up.
	if (APawn* ControlledPawn = GetPawn(); IsValid(ControlledPawn) && IsLocalController())
	{
		ControlledPawn->RestartForLocalPlayer();
	}
}

void APlayerController::EndPlay()
{
	Super::EndPlay();
	if (PlayerInput)
	{
		PlayerInput->MarkPendingKill();
	}
}

bool APlayerController::IsLocalController() const
{
	const ENetMode Mode = GetNetMode();
	if (Mode == NM_Client)
	{
		// The role tells a client's own controller from one that is merely replicated to it; the
		// network connection is not consulted in this mode.
		return GetLocalRole() == ROLE_AutonomousProxy || GetLocalRole() == ROLE_Authority;
	}
	// On a server, every controller with a network connection belongs to a client.
	return NetConnection == nullptr && Mode != NM_DedicatedServer;
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	APawn* ViewPawn = GetPawn();
	if (UCameraComponent* Camera = ViewPawn ? ViewPawn->FindComponentByClass<UCameraComponent>() : nullptr)
	{
		OutLocation = Camera->GetComponentLocation();
		OutRotation = Camera->GetComponentRotation();
		return;
	}
	// With no camera the view is the pawn's own location and rotation, and with no pawn the
	// controller's.
	const AActor* Viewer = ViewPawn ? static_cast<const AActor*>(ViewPawn) : this;
	OutLocation = Viewer->GetActorLocation();
	OutRotation = Viewer->GetActorRotation();
}

float APlayerController::GetViewFieldOfView() const
{
	APawn* ViewPawn = GetPawn();
	UCameraComponent* Camera = ViewPawn ? ViewPawn->FindComponentByClass<UCameraComponent>() : nullptr;
	return Camera ? Camera->FieldOfView : 90.0f;
}

bool APlayerController::GetHitResultUnderCursor(
	ECollisionChannel TraceChannel, bool bTraceComplex, FHitResult& HitResult) const
{
	UWorld* World = GetWorld();
	// Both viewport sizes are divisors below, so an empty viewport must leave here. The result is
	// reset so the caller does not read an earlier hit.
	if (!World || ViewportSize.X <= 0.0f || ViewportSize.Y <= 0.0f)
	{
		HitResult = FHitResult();
		return false;
	}
	FVector Eye;
	FRotator View;
	GetPlayerViewPoint(Eye, View);
	// The ray through the cursor: the view's horizontal field of view spans the viewport's width.
	const float TanHalf = FMath::Tan(FMath::DegreesToRadians(GetViewFieldOfView() * 0.5f));
	// Maps pixels to -1..1, with Y flipped because pixels count downwards. In a 1280 by 720
	// viewport the cursor at (960, 180) gives 0.5 and 0.5; at 90 degrees TanHalf is 1, so the ray
	// leans 0.5 to the right and 0.5 * 720 / 1280 = 0.28125 up for each unit forward.
	const float NdcX = 2.0f * MousePosition.X / ViewportSize.X - 1.0f;
	const float NdcY = 1.0f - 2.0f * MousePosition.Y / ViewportSize.Y;
	const FVector Direction = (View.GetAxisX() + View.GetAxisY() * (NdcX * TanHalf) +
		View.GetAxisZ() * (NdcY * TanHalf * ViewportSize.Y / ViewportSize.X))
								  .GetSafeNormal();
	constexpr float HitResultTraceDistance = 100000.0f;
	FCollisionQueryParams Params(bTraceComplex);
	if (GetPawn())
	{
		// The ray may start inside the pawn, which would otherwise be able to block it.
		Params.AddIgnoredActor(GetPawn());
	}
	return World->LineTraceSingleByChannel(
		HitResult, Eye, Eye + Direction * HitResultTraceDistance, TraceChannel, Params);
}

bool APlayerController::ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& ScreenLocation) const
{
	if (ViewportSize.X <= 0.0f || ViewportSize.Y <= 0.0f)
	{
		return false;
	}
	FVector Eye;
	FRotator View;
	GetPlayerViewPoint(Eye, View);
	const FVector Offset = WorldLocation - Eye;
	const float Depth = FVector::DotProduct(Offset, View.GetAxisX());
	// A point at or behind the eye plane has no place on the screen, and the divisions by Depth
	// need a positive value. ScreenLocation is left as it was.
	if (Depth <= KINDA_SMALL_NUMBER)
	{
		return false;
	}
	const float TanHalf = FMath::Tan(FMath::DegreesToRadians(GetViewFieldOfView() * 0.5f));
	const float NdcX = FVector::DotProduct(Offset, View.GetAxisY()) / (Depth * TanHalf);
	const float NdcY =
		FVector::DotProduct(Offset, View.GetAxisZ()) / (Depth * TanHalf * ViewportSize.Y / ViewportSize.X);
	// Undoes the cursor mapping: an offset of 100 forward, 50 right and 28.125 up at 90 degrees
	// gives 0.5 and 0.5, which is pixel (960, 180) in a 1280 by 720 viewport.
	ScreenLocation = FVector2D((NdcX + 1.0f) * 0.5f * ViewportSize.X, (1.0f - NdcY) * 0.5f * ViewportSize.Y);
	return true;
}

void APlayerController::ClientTravel(const FString& URL, ETravelType TravelType, bool bSeamless, FGuid MapPackageGuid)
{
	if (FMachine* Machine = GetMachine())
	{
		Machine->ClientTravel(URL);
	}
}
