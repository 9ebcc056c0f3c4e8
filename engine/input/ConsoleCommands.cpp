/*
 * Collects what the console can run and words the help for it. ConsoleCommandTargets fixes the
 * search order; ListConsoleCommands starts with the console's own commands, then walks each
 * target's classes for exec functions; ConsoleHelpLines formats that list. The list is built anew
 * on each call and holds plain pointers to functions and targets, so it should be used at once and
 * not stored.
 */
#include "engine/input/ConsoleCommands.h"

#include "engine/framework/GameInstance.h"
#include "engine/framework/GameModeBase.h"
#include "engine/framework/Machine.h"
#include "engine/framework/Pawn.h"
#include "engine/framework/PlayerController.h"
#include "engine/input/InputFrame.h"
#include "engine/object/Class.h"
#include "engine/world/World.h"

#include <algorithm>
#include <memory>

namespace
{
// These have no function or target, and code that uses either pointer must test it first. Their
// names come first in the list and so hide exec functions of the same name, as Exec does.
const FConsoleCommandInfo ConsoleOwnCommands[] = {
	{"help", "help [<Command>]", "lists the commands, or tells what one does", nullptr, nullptr},
	{"key", "key press|release|tap <Key>", "a key goes down, up, or down and up (LeftMouseButton, M, SpaceBar)",
		nullptr, nullptr},
	{"mouse", "mouse move <X> <Y> | mouse delta <DX> <DY>", "moves the cursor (viewport pixels) or the mouse axes only",
		nullptr, nullptr},
	{"wait", "wait <Seconds>", "in scripts: holds the following lines back for that much game time", nullptr, nullptr},
};

FString UsageOf(const UFunction& Function)
{
	FString Usage = Function.GetName();
	for (const FFunctionParam& Param : Function.GetParams())
	{
		// The return value is kept among the parameters but is not typed by the user, so it is
		// left out of the usage.
		if ((Param.Flags & CPF_ReturnParm) == 0)
		{
			Usage += FString(" <") + Param.Name.ToString() + ">";
		}
	}
	return Usage;
}

bool IsListed(const std::vector<FConsoleCommandInfo>& Commands, const FString& Name)
{
	const FString Lower = Name.ToLower();
	return std::any_of(Commands.begin(), Commands.end(),
		[&](const FConsoleCommandInfo& Info) { return Info.Name.ToLower() == Lower; });
}
}

std::array<UObject*, 4> ConsoleCommandTargets(FMachine& Machine)
{
	UWorld* World = Machine.GetWorld();
	APlayerController* Local = World ? FindLocalPlayerController(*World) : nullptr;
	// The order decides which object runs a name that several share. Without a world only the game
	// instance can be present; the other entries are null.
	return {Machine.GetGameInstance(), Local, Local ? Local->GetPawn() : nullptr,
		World ? World->GetAuthGameMode() : nullptr};
}

std::vector<FConsoleCommandInfo> ListConsoleCommands(FMachine& Machine)
{
	std::vector<FConsoleCommandInfo> Commands(std::begin(ConsoleOwnCommands), std::end(ConsoleOwnCommands));
	for (UObject* Target : ConsoleCommandTargets(Machine))
	{
		// Walks from the object's own class up to its bases, so an override is met before the
		// function it replaces.
		for (const UClass* Class = IsValid(Target) ? Target->GetClass() : nullptr; Class;
			 Class = Class->GetSuperClass())
		{
			for (const std::unique_ptr<UFunction>& Function : Class->GetOwnFunctions())
			{
				// The name test ignores case and keeps the first entry, so a base class or later
				// target cannot list the same command again.
				if (Function->HasAnyFunctionFlags(FUNC_Exec) && !IsListed(Commands, Function->GetName()))
				{
					Commands.push_back(
						{Function->GetName(), UsageOf(*Function), Function->Description, Function.get(), Target});
				}
			}
		}
	}
	return Commands;
}

std::vector<FString> ConsoleHelpLines(FMachine& Machine, const FString& CommandName)
{
	const std::vector<FConsoleCommandInfo> Commands = ListConsoleCommands(Machine);
	std::vector<FString> Lines;
	for (const FConsoleCommandInfo& Info : Commands)
	{
		if (CommandName.IsEmpty())
		{
			Lines.push_back(Info.Usage + (Info.Description.IsEmpty() ? FString() : " - " + Info.Description));
		}
		else if (Info.Name.ToLower() == CommandName.ToLower())
		{
			Lines.push_back(Info.Usage);
			Lines.push_back(Info.Description.IsEmpty() ? FString("(no description)") : Info.Description);
			// Details is an optional callback that gets the target, so its text can depend on the
			// object's present state.
			if (Info.Function && Info.Function->Details)
			{
				Lines.push_back(Info.Function->Details(Info.Target));
			}
		}
	}
	// Only an unknown name gets here: with an empty name the console's own commands have already
	// supplied lines.
	if (Lines.empty())
	{
		Lines.push_back(FString::Printf("no command \"%s\"; help lists them all", *CommandName));
	}
	return Lines;
}
