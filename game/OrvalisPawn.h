#pragma once

#include "engine/framework/Pawn.h"

class UArrowComponent;
class UCameraComponent;
class USceneComponent;

// The player's camera rig: a camera on a sphere around the root, always looking at it, turned with the mouse
// while "RotateCam" is held, zoomed in fixed steps, and slid across the horizontal plane by the movement axes.
// It does not replicate; from a machine without authority each move is also sent to the server's copy.
class AOrvalisPawn : public APawn
{
	DECLARE_CLASS(AOrvalisPawn, APawn)
public:
	AOrvalisPawn();

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	UCameraComponent* Camera = nullptr;

private:
	// Axis handlers, called every input frame with the axis value (0 included); actions once per press/release.
	void MouseX(float AxisValue);
	void MouseY(float AxisValue);
	void MoveForwardCam(float AxisValue);
	void MoveRightCam(float AxisValue);
	void RotateCamPressed();
	void RotateCamReleased();
	// Remote calls: unreliable; the check refuses an axis value of magnitude above 1.
	void Server_MoveForwardCam(float AxisValue);
	void Server_MoveRightCam(float AxisValue);
	void Server_MoveForwardCam_Implementation(float AxisValue);
	bool Server_MoveForwardCam_Validate(float AxisValue);
	void Server_MoveRightCam_Implementation(float AxisValue);
	bool Server_MoveRightCam_Validate(float AxisValue);
	// Puts the camera on its sphere around the root and aims it at the root.
	void UpdateCameraLocationRotation();
	void ZoomInCam();
	void ZoomOutCam();

	// Slides the rig along a horizontal direction taken from the camera's world yaw.
	void MoveAlongCameraYaw(float AxisValue, float EdgeAxis, bool bSideways);
	void ClampRadiusAndReplace(float Radius);

	USceneComponent* Scene = nullptr;
	UArrowComponent* Origin = nullptr;
	float CameraRadius = 256.0f;
	// Radians around the vertical axis; neither clamped nor wrapped.
	float CameraZAngle = 0.0f;
	// Radians from the vertical axis. The default is 45 radians, outside the [0.1, 1.0] that MouseY clamps to:
	// the designers' value, kept until the first MouseY while rotating.
	float CameraHeightAngle = 45.0f;
	// Radians per axis unit.
	float RotateSpeed = 2.0f;
	// World units per zoom step.
	float ZoomSpeed = 16.0f;
	float RadiusMin = 128.0f;
	float RadiusMax = 2048.0f;
	// World units per axis call at axis value 1; no delta time, so the speed follows the frame rate.
	float MovementSpeed = 5.0f;
	// Added to the axis values, for content that scrolls at the screen's edges.
	float EdgeForwardAxis = 0.0f;
	float EdgeRightAxis = 0.0f;
	bool bRotateCamera = false;
};
