/*
 * Turns player input into the motion of a camera rig. Mouse and zoom handlers change an angle or
 * the radius, from which the camera's offset and aim are worked out afresh; the movement axes
 * shift the actor itself and leave that offset alone. Without authority a movement handler calls
 * its server twin and also moves locally, and the twin's implementation runs the same handler on
 * the server's copy. Mouse and zoom input is not sent.
 */
#include "game/OrvalisPawn.h"

#include "engine/actor/ArrowComponent.h"
#include "engine/actor/CameraComponent.h"
#include "engine/input/InputComponent.h"
#include "engine/math/KismetMathLibrary.h"
#include "engine/object/ClassBuilder.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AOrvalisPawn, "/Script/UE4_Orvalis")

namespace
{
// These have to match the names registered in DescribeClass, because the calls are dispatched by
// name.
const FName NAME_Server_MoveForwardCam("Server_MoveForwardCam");
const FName NAME_Server_MoveRightCam("Server_MoveRightCam");

// Radians from the vertical axis. The lower limit keeps the camera off that axis, where the sine
// is 0 and CameraZAngle would no longer move it; the upper one stays below a quarter turn (about
// 1.57), so the camera remains above the root.
constexpr float HeightAngleMin = 0.1f;
constexpr float HeightAngleMax = 1.0f;
constexpr float MaxAxisMagnitude = 1.0f;

// Written as "accept when within" so that a NaN from a client is refused too.
bool IsAcceptedAxisValue(float AxisValue)
{
	return std::fabs(AxisValue) <= MaxAxisMagnitude;
}
}

void AOrvalisPawn::DescribeClass(TClassBuilder<AOrvalisPawn>& Class)
{
	constexpr uint32 Handler = FUNC_Final | FUNC_Private;
	constexpr uint32 ServerCall = FUNC_NetServer | FUNC_NetValidate | Handler;
	constexpr uint64 Setting = CPF_EditDefaultsOnly | CPF_Private;
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Property("Camera", &AOrvalisPawn::Camera, CPF_VisibleAnywhere)
		.Property("Scene", &AOrvalisPawn::Scene, CPF_VisibleAnywhere | CPF_Private)
		.Property("Origin", &AOrvalisPawn::Origin, CPF_VisibleAnywhere | CPF_Private)
		.Property("CameraRadius", &AOrvalisPawn::CameraRadius, Setting)
		.Property("CameraZAngle", &AOrvalisPawn::CameraZAngle, Setting)
		.Property("CameraHeightAngle", &AOrvalisPawn::CameraHeightAngle, Setting)
		.Property("RotateSpeed", &AOrvalisPawn::RotateSpeed, Setting)
		.Property("ZoomSpeed", &AOrvalisPawn::ZoomSpeed, Setting)
		.Property("RadiusMin", &AOrvalisPawn::RadiusMin, Setting)
		.Property("RadiusMax", &AOrvalisPawn::RadiusMax, Setting)
		.Property("MovementSpeed", &AOrvalisPawn::MovementSpeed, Setting)
		.Property("EdgeForwardAxis", &AOrvalisPawn::EdgeForwardAxis, Setting)
		.Property("EdgeRightAxis", &AOrvalisPawn::EdgeRightAxis, Setting)
		.Property("bRotateCamera", &AOrvalisPawn::bRotateCamera, Setting)
		.Function("MouseX", &AOrvalisPawn::MouseX, Handler, {"AxisValue"})
		.Function("MouseY", &AOrvalisPawn::MouseY, Handler, {"AxisValue"})
		.Function("MoveForwardCam", &AOrvalisPawn::MoveForwardCam, Handler, {"AxisValue"})
		.Function("MoveRightCam", &AOrvalisPawn::MoveRightCam, Handler, {"AxisValue"})
		.Function("RotateCamPressed", &AOrvalisPawn::RotateCamPressed, Handler)
		.Function("RotateCamReleased", &AOrvalisPawn::RotateCamReleased, Handler)
		.RemoteCall("Server_MoveForwardCam", &AOrvalisPawn::Server_MoveForwardCam_Implementation, ServerCall,
			&AOrvalisPawn::Server_MoveForwardCam_Validate, {"AxisValue"})
		.RemoteCall("Server_MoveRightCam", &AOrvalisPawn::Server_MoveRightCam_Implementation, ServerCall,
			&AOrvalisPawn::Server_MoveRightCam_Validate, {"AxisValue"})
		.Function("UpdateCameraLocationRotation", &AOrvalisPawn::UpdateCameraLocationRotation, Handler)
		.Function("ZoomInCam", &AOrvalisPawn::ZoomInCam, Handler)
		.Function("ZoomOutCam", &AOrvalisPawn::ZoomOutCam, Handler);
}

AOrvalisPawn::AOrvalisPawn()
{
	Scene = CreateDefaultSubobject<USceneComponent>(FName("Scene"));
	SetRootComponent(Scene);
	Camera = CreateDefaultSubobject<UCameraComponent>(FName("Camera"));
	Origin = CreateDefaultSubobject<UArrowComponent>(FName("Origin"));
	Camera->SetupAttachment(Scene);
	Origin->SetupAttachment(Scene);
	PrimaryActorTick.bCanEverTick = true;
	SetReplicates(false);
}

void AOrvalisPawn::BeginPlay()
{
	Super::BeginPlay();
	UpdateCameraLocationRotation();
}

void AOrvalisPawn::Tick(float DeltaSeconds)
{
	// The rig's own per-frame work is done by the axis handlers.
	Super::Tick(DeltaSeconds);
}

void AOrvalisPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	PlayerInputComponent->BindAction(FName("ZoomOutCam"), IE_Pressed, this, &AOrvalisPawn::ZoomOutCam);
	PlayerInputComponent->BindAction(FName("ZoomInCam"), IE_Pressed, this, &AOrvalisPawn::ZoomInCam);
	PlayerInputComponent->BindAction(FName("RotateCam"), IE_Pressed, this, &AOrvalisPawn::RotateCamPressed);
	PlayerInputComponent->BindAction(FName("RotateCam"), IE_Released, this, &AOrvalisPawn::RotateCamReleased);
	PlayerInputComponent->BindAxis(FName("MouseX"), this, &AOrvalisPawn::MouseX);
	PlayerInputComponent->BindAxis(FName("MouseY"), this, &AOrvalisPawn::MouseY);
	PlayerInputComponent->BindAxis(FName("MoveForwardCam"), this, &AOrvalisPawn::MoveForwardCam);
	PlayerInputComponent->BindAxis(FName("MoveRightCam"), this, &AOrvalisPawn::MoveRightCam);
}

void AOrvalisPawn::MouseX(float AxisValue)
{
	if (!bRotateCamera)
	{
		return;
	}
	// Sine and cosine repeat, so the angle may grow past a full turn. At the default speed an axis
	// value of 0.1 adds 0.2 radians.
	CameraZAngle = AxisValue * RotateSpeed + CameraZAngle;
	UpdateCameraLocationRotation();
}

void AOrvalisPawn::MouseY(float AxisValue)
{
	if (!bRotateCamera)
	{
		return;
	}
	// An angle of 0.9 and an axis value of 0.2 give 1.3, which is held at 1.0. An axis value of 0
	// passes through the clamp too, so the default 45 becomes 1.0 on the first call while
	// rotating.
	const float Height = AxisValue * RotateSpeed + CameraHeightAngle;
	CameraHeightAngle = Height < HeightAngleMin ? HeightAngleMin : std::min(Height, HeightAngleMax);
	UpdateCameraLocationRotation();
}

void AOrvalisPawn::MoveForwardCam(float AxisValue)
{
	// The server's copy has authority, so the handler does not send again when the remote call
	// runs it there. The local move below does not wait for an answer.
	if (GetLocalRole() < ROLE_Authority)
	{
		Server_MoveForwardCam(AxisValue);
	}
	MoveAlongCameraYaw(AxisValue, EdgeForwardAxis, false);
}

void AOrvalisPawn::MoveRightCam(float AxisValue)
{
	if (GetLocalRole() < ROLE_Authority)
	{
		Server_MoveRightCam(AxisValue);
	}
	MoveAlongCameraYaw(AxisValue, EdgeRightAxis, true);
}

void AOrvalisPawn::MoveAlongCameraYaw(float AxisValue, float EdgeAxis, bool bSideways)
{
	// Pitch is dropped because the camera looks down at the root; with it, a forward move would
	// also sink the rig.
	const FRotator Heading(0.0f, Camera->GetComponentRotation().Yaw, 0.0f);
	const FVector Direction =
		bSideways ? UKismetMathLibrary::GetRightVector(Heading) : UKismetMathLibrary::GetForwardVector(Heading);
	// The remote check covers the axis value without the edge value. An axis value of 1 and an
	// edge value of 0.5 give 7.5 units at the default speed.
	const float Step = (AxisValue + EdgeAxis) * MovementSpeed;
	SetActorLocation(GetActorLocation() + Direction * Step);
}

void AOrvalisPawn::RotateCamPressed()
{
	bRotateCamera = true;
}

void AOrvalisPawn::RotateCamReleased()
{
	bRotateCamera = false;
}

void AOrvalisPawn::Server_MoveForwardCam(float AxisValue)
{
	ProcessEventByName(NAME_Server_MoveForwardCam, AxisValue);
}

void AOrvalisPawn::Server_MoveRightCam(float AxisValue)
{
	ProcessEventByName(NAME_Server_MoveRightCam, AxisValue);
}

void AOrvalisPawn::Server_MoveForwardCam_Implementation(float AxisValue)
{
	MoveForwardCam(AxisValue);
}

bool AOrvalisPawn::Server_MoveForwardCam_Validate(float AxisValue)
{
	return IsAcceptedAxisValue(AxisValue);
}

void AOrvalisPawn::Server_MoveRightCam_Implementation(float AxisValue)
{
	MoveRightCam(AxisValue);
}

bool AOrvalisPawn::Server_MoveRightCam_Validate(float AxisValue)
{
	return IsAcceptedAxisValue(AxisValue);
}

void AOrvalisPawn::UpdateCameraLocationRotation()
{
	const float SinHeight = std::sin(CameraHeightAngle);
	// Spherical to Cartesian coordinates: the defaults (radius 256, angles 0 and 45 radians) give
	// roughly (218, 0, 134).
	const FVector Location(CameraRadius * SinHeight * std::cos(CameraZAngle),
		CameraRadius * SinHeight * std::sin(CameraZAngle), CameraRadius * std::cos(CameraHeightAngle));
	Camera->SetRelativeLocation(Location);
	// The location has to be set first, since it is read back here: its negative points from the
	// camera to the root, and the view axis is turned along it.
	Camera->SetRelativeRotation(UKismetMathLibrary::MakeRotFromX(-Camera->GetRelativeLocation()));
}

void AOrvalisPawn::ZoomInCam()
{
	// Adding lengthens the radius, so this step moves the camera away from the root, by default
	// from 256 to 272; ZoomOutCam shortens it.
	ClampRadiusAndReplace(CameraRadius + ZoomSpeed);
}

void AOrvalisPawn::ZoomOutCam()
{
	ClampRadiusAndReplace(CameraRadius - ZoomSpeed);
}

void AOrvalisPawn::ClampRadiusAndReplace(float Radius)
{
	// A step past a limit ends on the limit: with the defaults 2040 + 16 becomes 2048, and 136 -
	// 16 becomes 128.
	CameraRadius = Radius < RadiusMin ? RadiusMin : std::min(RadiusMax, Radius);
	UpdateCameraLocationRotation();
}
