/*
 * Builds one machine from the options and hands it to the frame loop, whose result it returns. The
 * script is loaded before the machine starts, so a failed load ends the run early. Host or Join is
 * executed next, and the session watch then judges the outcome during the loop.
 */
#include "Program.h"

#include "LineEditor.h"
#include "SessionWatch.h"
#include "StdinLines.h"

#include "engine/core/LogContext.h"
#include "engine/framework/Machine.h"
#include "engine/input/Console.h"
#include "engine/input/ConsoleScript.h"
#include "game/Orvalis_GameInstance.h"

#include <memory>

#include <unistd.h>

FMachineSettings FProgram::MakeSettings() const
{
	FMachineSettings Settings;
	Settings.Name = Options.Name;
	Settings.GameInstanceClass = UOrvalis_GameInstance::StaticClass();
	Settings.DefaultMap = "/Game/Maps/LevelMainMenu";
	Settings.DefaultPort = Options.Port;
	return Settings;
}

FLoopEnd FProgram::Run(int StdinFd)
{
	FMachine Machine(MakeSettings());
	Machine.GetLog().SetPrintVerbosity(Options.LogLevel);
	Machine.GetLog().SetPrintTimestamps(Options.bLogTimestamps);
	std::optional<FConsoleScript> Script;
	if (Options.ScriptPath)
	{
		FScopedLogContext Scope(Machine.GetLog());
		Script = FConsoleScript::LoadFromFile(FString(*Options.ScriptPath));
		if (!Script)
		{
			return {FLoopEnd::EReason::SessionFailed, 1, "cannot run the script " + *Options.ScriptPath};
		}
	}
	Machine.Start();
	FConsole Console(Machine);
	if (Options.bHost)
	{
		Console.Exec("Host");
	}
	if (Options.JoinAddress)
	{
		Console.Exec("Join " + *Options.JoinAddress);
	}
	// A terminal gets the line editor; --stdin keeps plain lines for scripts and pipes.
	std::unique_ptr<IConsoleInput> Input;
	// --stdin wins even at a terminal. With neither input, the pointer stays null and end of input
	// cannot stop the loop.
	if (Options.bReadStdin)
	{
		Input = std::make_unique<FStdinLines>(Machine.GetLog(), StdinFd);
	}
	else if (StdinFd == STDIN_FILENO && isatty(STDIN_FILENO))
	{
		Input = std::make_unique<FLineEditor>(Machine);
	}
	FSessionWatch Watch(Machine, Options);
	// The loop borrows these locals. They are declared after Machine and so are destroyed before
	// it.
	return FFrameLoop(Machine, Console).Run(Options, Script ? &*Script : nullptr, Input.get(), &Watch);
}
