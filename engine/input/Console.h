#pragma once

#include "engine/core/String.h"

#include <string_view>

class APlayerController;
class FMachine;
class UPlayerInput;

// One machine's console. A line is either a console command, a function flagged FUNC_Exec found by name on the
// game instance, then the local player controller, its pawn and the game mode, with its arguments after the name;
// or input for the local player:
//   key press|release|tap <Key>     a key goes down, up, or down and up (engine key names: "LeftMouseButton", "M")
//   mouse move <X> <Y>              the cursor moves to that viewport position; the movement drives MouseX/MouseY
//   mouse delta <DX> <DY>           the mouse moves without the cursor (MouseX/MouseY only)
//   help [<Command>]                every command with its one-line description, or one command in full
// Blank lines and lines starting with '#' do nothing. Whatever cannot run is logged on the machine's log.
class FConsole
{
public:
	explicit FConsole(FMachine& InMachine) : Machine(InMachine) {}

	// True when the line ran.
	bool Exec(std::string_view Line);

	// Longer lines are refused rather than parsed.
	static constexpr size_t MaxLineLength = 4096;

private:
	bool ExecKey(std::string_view Arguments);
	bool ExecMouse(std::string_view Arguments);
	bool ExecCommand(const FString& Name, std::string_view Arguments);
	// The local player's input, created on first use; null (with a log line) when this machine has no local player.
	UPlayerInput* LocalPlayerInput(APlayerController*& OutController);

	FMachine& Machine;
};
