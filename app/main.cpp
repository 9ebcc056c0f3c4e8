// The game as a program: one machine (a host, a client, or the main menu alone) run in real time, driven by
// console commands from the command line, a script and standard input.

#include "FrameLoop.h"
#include "ProgramOptions.h"
#include "StdinLines.h"

#include "engine/core/LogContext.h"
#include "engine/framework/Machine.h"
#include "engine/input/Console.h"
#include "engine/input/ConsoleScript.h"
#include "game/Orvalis_GameInstance.h"

#include <cstdio>
#include <cstdlib>

namespace
{
FMachineSettings MakeSettings(const FProgramOptions& Options)
{
	FMachineSettings Settings;
	Settings.Name = Options.Name;
	Settings.GameInstanceClass = UOrvalis_GameInstance::StaticClass();
	Settings.DefaultMap = "/Game/Maps/LevelMainMenu";
	Settings.DefaultPort = Options.Port;
	return Settings;
}
}

int main(int ArgCount, char** Args)
{
	std::string Error;
	const std::optional<FProgramOptions> Options = FProgramOptions::Parse(ArgCount, Args, Error);
	if (!Options || Options->bHelp)
	{
		std::fprintf(Options ? stdout : stderr, "%s%s%s\n", Error.c_str(), Error.empty() ? "" : "\n", FProgramOptions::Usage());
		return Options ? EXIT_SUCCESS : 2;
	}
	BlockStopSignals();
	FMachine Machine(MakeSettings(*Options));
	if (!std::getenv("ORVALIS_LOG"))
	{
		Machine.GetLog().SetPrintVerbosity(ELogVerbosity::Log);
	}
	std::optional<FConsoleScript> Script;
	if (Options->ScriptPath)
	{
		FScopedLogContext Scope(Machine.GetLog());
		Script = FConsoleScript::LoadFromFile(FString(*Options->ScriptPath));
		if (!Script)
		{
			return EXIT_FAILURE;
		}
	}
	Machine.Start();
	FConsole Console(Machine);
	if (Options->bHost)
	{
		Console.Exec("Host");
	}
	if (Options->JoinAddress)
	{
		Console.Exec("Join " + *Options->JoinAddress);
	}
	FStdinLines Stdin(Machine.GetLog());
	FFrameLoop(Machine, Console).Run(*Options, Script ? &*Script : nullptr, Options->bReadStdin ? &Stdin : nullptr);
	return EXIT_SUCCESS;
}
