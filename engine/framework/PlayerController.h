#pragma once

#include "engine/framework/Controller.h"
#include "engine/math/Vector2D.h"
#include "engine/world/HitResult.h"

class UInputComponent;
class UNetConnection;
class UPlayerInput;

struct FGuid
{
	uint32 A = 0, B = 0, C = 0, D = 0;
};

// Keyboard and mouse feed both the game and the user interface; the mouse is captured only while a button is held.
struct FInputModeGameAndUI
{
	bool bHideCursorDuringCapture = true;
	bool bLockMouseToViewport = false;
};

// A human player's controller. On the server there is one per player; a client holds only its own.
class APlayerController : public AController
{
	DECLARE_CLASS(APlayerController, AController)
public:
	APlayerController();
	void PostInitializeComponents() override;

	// Creates the input component, named "PC_InputComponent0", when the controller has none.
	virtual void SetupInputComponent();
	UInputComponent* InputComponent = nullptr;
	// A local player's keys and mouse; created with the input component when the controller first takes input.
	UPlayerInput* PlayerInput = nullptr;
	void InitInputSystem();
	// One input frame: the pawn's input component, then the controller's.
	void TickPlayerInput(float DeltaSeconds);
	void BuildInputStack(TArray<UInputComponent*>& OutStack) const;

	void SetInputMode(const FInputModeGameAndUI& InData)
	{
		InputMode = InData;
		bInputModeGameAndUI = true;
	}
	bool IsInputModeGameAndUI() const { return bInputModeGameAndUI; }
	bool bShowMouseCursor = false;
	bool bEnableClickEvents = false;
	uint8 NetPlayerIndex = 0;

	// The hit test along the ray from the player's camera through the mouse cursor.
	bool GetHitResultUnderCursor(ECollisionChannel TraceChannel, bool bTraceComplex, FHitResult& HitResult) const;
	// Where the camera shows a world location, in viewport pixels (the inverse of the cursor ray); false when the
	// location is behind the camera. The result may lie outside the viewport.
	bool ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& ScreenLocation) const;
	// Where the cursor is, in viewport pixels, and how large the viewport is.
	FVector2D MousePosition{640.0f, 360.0f};
	FVector2D ViewportSize{1280.0f, 720.0f};
	// The camera's place and view direction for the cursor ray: the pawn's camera, or the controller's pawn itself.
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
	float GetViewFieldOfView() const;

	// Connects this machine to the address ("host[:port]?options") and loads the host's map.
	void ClientTravel(
		const FString& URL, ETravelType TravelType, bool bSeamless = false, FGuid MapPackageGuid = FGuid());

	bool IsLocalController() const;
	bool IsLocalPlayerController() const { return IsLocalController(); }
	UNetConnection* GetNetConnection() const { return NetConnection; }
	void SetNetConnection(UNetConnection* Connection) { NetConnection = Connection; }

	// On a client, the pawn's input is set up when the replicated pawn arrives.
	void OnRep_Pawn() override;
	void EndPlay() override;

private:
	FInputModeGameAndUI InputMode;
	bool bInputModeGameAndUI = false;
	UNetConnection* NetConnection = nullptr;
};
