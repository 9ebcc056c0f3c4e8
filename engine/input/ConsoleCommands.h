#pragma once

#include "engine/core/String.h"

#include <array>
#include <vector>

class FMachine;
class UFunction;
class UObject;

// The objects whose console commands a machine's console runs, in the order they are searched: the game
// instance, the local player controller, its pawn and the game mode (each may be missing).
std::array<UObject*, 4> ConsoleCommandTargets(FMachine& Machine);

// One command the console understands: the console's own (key, mouse, wait, help) or a function flagged FUNC_Exec.
struct FConsoleCommandInfo
{
	FString Name;
	// "Join <Address>": the name and the parameters, as typed.
	FString Usage;
	FString Description;
	const UFunction* Function = nullptr;
	const UObject* Target = nullptr;
};

// Every command of the machine as it stands, the console's own first; a name found on two targets is listed
// once, for the target the console would run it on.
std::vector<FConsoleCommandInfo> ListConsoleCommands(FMachine& Machine);

// The help text: one line a command, or for one command (any case) its usage, description and details.
std::vector<FString> ConsoleHelpLines(FMachine& Machine, const FString& CommandName);
