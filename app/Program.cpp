#include "Program.h"

#include "SessionWatch.h"
#include "StdinLines.h"

#include "engine/core/LogContext.h"
#include "engine/framework/Machine.h"
#include "engine/input/Console.h"
#include "engine/input/ConsoleScript.h"
#include "game/Orvalis_GameInstance.h"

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
	FStdinLines Stdin(Machine.GetLog(), StdinFd);
	FSessionWatch Watch(Machine, Options);
	return FFrameLoop(Machine, Console).Run(Options, Script ? &*Script : nullptr, Options.bReadStdin ? &Stdin : nullptr, &Watch);
}
