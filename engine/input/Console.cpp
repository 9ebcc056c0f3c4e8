/*
 * Runs one console line against a machine. Exec refuses overlong lines, splits off the first word
 * and handles the built-in commands itself; other names go to ExecCommand, which searches the
 * command targets in order. ExecKey and ExecMouse check all their arguments before they ask
 * LocalPlayerInput for the player's input, so a malformed line changes nothing. Failures are
 * logged and return false.
 */
#include "engine/input/Console.h"

#include "engine/core/LogContext.h"
#include "engine/framework/GameInstance.h"
#include "engine/framework/GameModeBase.h"
#include "engine/framework/Machine.h"
#include "engine/framework/Pawn.h"
#include "engine/framework/PlayerController.h"
#include "engine/input/ConsoleArguments.h"
#include "engine/input/ConsoleCommands.h"
#include "engine/input/ExecFunction.h"
#include "engine/input/InputFrame.h"
#include "engine/input/Keys.h"
#include "engine/input/PlayerInput.h"
#include "engine/math/MathUtility.h"
#include "engine/world/World.h"

#include <array>

namespace
{
// Out becomes 0 when the word is missing or not a finite number; the return value tells that apart
// from a typed 0.
bool ReadNumber(FConsoleArguments& Args, float& Out)
{
	const std::optional<FString> Word = Args.NextWord();
	const std::optional<float> Value = Word ? ParseFiniteFloat(*Word) : std::nullopt;
	Out = Value.value_or(0.0f);
	return Value.has_value();
}
}

bool FConsole::Exec(std::string_view Line)
{
	FScopedLogContext Scope(Machine.GetLog());
	if (Line.size() > MaxLineLength)
	{
		Machine.GetLog().Warning(
			"console: a line of {} characters is longer than {}; ignored", Line.size(), MaxLineLength);
		return false;
	}
	FConsoleArguments Words(Line);
	const std::optional<FString> Name = Words.NextWord();
	if (!Name || Name->StartsWith("#"))
	{
		return true;
	}
	// The rest is passed on as typed, quotes included, because each handler splits it by its own
	// rules.
	const std::string_view Arguments = Words.Unread();
	const FString Lower = Name->ToLower();
	// The built-in names are compared before any target is searched, so an exec function called
	// "key" or "help" could not be reached from here.
	if (Lower == "key")
	{
		return ExecKey(Arguments);
	}
	if (Lower == "mouse")
	{
		return ExecMouse(Arguments);
	}
	if (Lower == "help")
	{
		for (const FString& HelpLine : ConsoleHelpLines(Machine, FConsoleArguments(Arguments).Rest()))
		{
			Machine.GetLog().Log("{}", HelpLine);
		}
		return true;
	}
	if (Lower == "wait")
	{
		Machine.GetLog().Warning("console: wait works in console scripts only");
		return false;
	}
	return ExecCommand(*Name, Arguments);
}

bool FConsole::ExecCommand(const FString& Name, std::string_view Arguments)
{
	for (UObject* Target : ConsoleCommandTargets(Machine))
	{
		// Missing targets are null entries in the array; they are passed over like targets that
		// lack the function.
		UFunction* Function = IsValid(Target) ? FindExecFunction(*Target, Name) : nullptr;
		if (!Function)
		{
			continue;
		}
		FString Error;
		// The first target that has the function settles the matter: a failed call is reported and
		// does not fall through to a later target with the same name.
		if (!CallExecFunction(*Target, *Function, Arguments, Error))
		{
			Machine.GetLog().Warning("console: {}: {}", Function->GetName(), Error);
			return false;
		}
		return true;
	}
	Machine.GetLog().Warning("console: unknown command \"{}\" (help lists the commands)", Name);
	return false;
}

UPlayerInput* FConsole::LocalPlayerInput(APlayerController*& OutController)
{
	UWorld* World = Machine.GetWorld();
	OutController = World ? FindLocalPlayerController(*World) : nullptr;
	if (!OutController)
	{
		Machine.GetLog().Warning("console: this machine has no local player to take input");
		return nullptr;
	}
	// Input may be typed before the controller's first input tick, so the objects are created here
	// if that has not happened yet.
	if (!OutController->PlayerInput)
	{
		OutController->InitInputSystem();
	}
	return OutController->PlayerInput;
}

bool FConsole::ExecKey(std::string_view Arguments)
{
	FConsoleArguments Args(Arguments);
	const std::optional<FString> Verb = Args.NextWord();
	const std::optional<FString> KeyName = Args.NextWord();
	const FString Action = Verb ? Verb->ToLower() : FString();
	// Leftover text counts as an error, so "key tap M N" prints the usage instead of tapping M.
	if ((Action != "press" && Action != "release" && Action != "tap") || !KeyName || !Args.IsEmpty())
	{
		Machine.GetLog().Warning("console: usage: key press|release|tap <Key>");
		return false;
	}
	const std::optional<FName> Key = FKeys::Find(*KeyName);
	// Mouse axes have names among the keys but carry amounts, not presses; they are driven by the
	// mouse command.
	if (!Key || FKeys::IsMouseAxis(*Key))
	{
		Machine.GetLog().Warning("console: \"{}\" is not a key", *KeyName);
		return false;
	}
	APlayerController* Controller = nullptr;
	UPlayerInput* Input = LocalPlayerInput(Controller);
	if (!Input)
	{
		return false;
	}
	// A press of a key already down (or a release of one already up) changes nothing; that is not a fault.
	if (Action != "release")
	{
		Input->InputKey(*Key, IE_Pressed);
	}
	// A tap passes both this test and the one above, so it sends the press and then the release in
	// one call.
	if (Action != "press")
	{
		Input->InputKey(*Key, IE_Released);
	}
	return true;
}

bool FConsole::ExecMouse(std::string_view Arguments)
{
	FConsoleArguments Args(Arguments);
	const std::optional<FString> Verb = Args.NextWord();
	const FString Action = Verb ? Verb->ToLower() : FString();
	float X = 0.0f;
	float Y = 0.0f;
	// The order matters: each ReadNumber consumes a word, X before Y, and IsEmpty then sees only
	// what is left. "mouse move 10 20 30" is refused for the 30.
	if ((Action != "move" && Action != "delta") || !ReadNumber(Args, X) || !ReadNumber(Args, Y) || !Args.IsEmpty())
	{
		Machine.GetLog().Warning("console: usage: mouse move <X> <Y> | mouse delta <DX> <DY> (numbers)");
		return false;
	}
	APlayerController* Controller = nullptr;
	UPlayerInput* Input = LocalPlayerInput(Controller);
	if (!Input)
	{
		return false;
	}
	if (Action == "delta")
	{
		Input->InputMouseDelta(X, Y);
		return true;
	}
	// The cursor stays in the viewport; screen Y grows downwards, the MouseY axis upwards.
	const FVector2D Old = Controller->MousePosition;
	const FVector2D New(
		FMath::Clamp(X, 0.0f, Controller->ViewportSize.X), FMath::Clamp(Y, 0.0f, Controller->ViewportSize.Y));
	Controller->MousePosition = New;
	// The axes get the distance really moved after clamping. From (640, 360) in a 1280 by 720
	// viewport, "mouse move 2000 300" stops at (1280, 300) and sends 640 and +60.
	Input->InputMouseDelta(New.X - Old.X, Old.Y - New.Y);
	return true;
}
