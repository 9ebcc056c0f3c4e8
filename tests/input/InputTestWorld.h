#pragma once

#include "engine/framework/GameModeBase.h"
#include "engine/framework/Machine.h"
#include "engine/framework/Pawn.h"
#include "engine/framework/PlayerController.h"
#include "engine/input/Console.h"
#include "engine/input/InputComponent.h"
#include "engine/input/InputSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A pawn that records what its input handlers receive and when the world ticks it.
class AInputTestPawn : public APawn
{
	DECLARE_CLASS(AInputTestPawn, APawn)
public:
	AInputTestPawn();
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
	void Tick(float DeltaSeconds) override;

	void Zoom() { Trace.push_back("pawn Zoom"); }
	void RotatePressed()
	{
		Trace.push_back("pawn RotatePressed");
		Journal->push_back("pawn RotatePressed");
	}
	void RotateReleased() { Trace.push_back("pawn RotateReleased"); }
	void MoveForward(float Value)
	{
		Forward.push_back(Value);
		Trace.push_back("pawn MoveForward");
	}
	void Turn(float Value) { MouseX.push_back(Value); }
	void Pitch(float Value) { MouseY.push_back(Value); }
	// Console commands of the pawn.
	void Shout(const FString& Text) { Trace.push_back("pawn Shout " + Text.ToStdString()); }
	void Echo(int32 Value) { Trace.push_back("pawn Echo " + std::to_string(Value)); }

	int32 SetupCount = 0;
	std::vector<std::string> Trace;
	// The same lines, shared with the test, which can read them after the pawn is gone.
	std::shared_ptr<std::vector<std::string>> Journal = std::make_shared<std::vector<std::string>>();
	std::vector<float> Forward;
	std::vector<float> MouseX;
	std::vector<float> MouseY;
};

// A controller whose actions record into the same trace as its pawn.
class AInputTestController : public APlayerController
{
	DECLARE_CLASS(AInputTestController, APlayerController)
public:
	void SetupInputComponent() override;

	void Select() { Record("pc Select"); }
	void Move() { Record("pc Move"); }
	void Zoom() { Record("pc Zoom"); }
	// Console commands of the controller.
	void Echo(int32 Value) { Record("pc Echo " + std::to_string(Value)); }
	void Configure(int32 Count, float Scale, bool bEnabled, FName Tag, const FString& Label);
	void Aim(FVector Direction) {}
	void Hidden() { Record("pc Hidden"); }

	void Record(const std::string& Line);
	std::vector<std::string> Trace;
};

class AInputTestGameMode : public AGameModeBase
{
	DECLARE_CLASS(AInputTestGameMode, AGameModeBase)
public:
	AInputTestGameMode();
	void Announce(const FString& Text) { Announced.push_back(Text.ToStdString()); }
	std::vector<std::string> Announced;
};

// "LeftMouseButton" -> "Select", "M" -> "Move", "MouseScrollUp" -> "Zoom" (bound by pawn and controller both),
// "RightMouseButton" -> "RotateCam"; axes "MoveForward" (W +1, S -1), "Turn" (MouseX), "Pitch" (MouseY, scale 2).
std::shared_ptr<const FInputSettings> MakeTestInputSettings();

// A standalone machine on the input test map, its local player logged in with an AInputTestPawn.
class FInputTestWorld : public ::testing::Test
{
protected:
	FInputTestWorld();

	void Frame() { Machine.Tick(1.0f / 60.0f); }
	void Exec(const std::string& Line) { Console.Exec(Line); }
	AInputTestController* Controller() const;
	AInputTestPawn* Pawn() const;

	FMachine Machine;
	FConsole Console{Machine};
};
