#pragma once

#include "ProgramOptions.h"

#include <string>

class FConsole;
class FConsoleScript;
class FMachine;
class FSessionWatch;
class IConsoleInput;

// Why the frame loop ended, and the program's exit code for it.
struct FLoopEnd
{
	enum class EReason
	{
		Stopped,
		RunTimeOver,
		EndOfInput,
		SessionFailed
	};

	EReason Reason = EReason::Stopped;
	int ExitCode = 0;
	std::string Message;
};

// Runs the machine in real time at a fixed 60 frames a second until the run time is over, standard input has
// ended and its last line has run, the session has failed, or the program is told to stop (SIGINT, SIGTERM).
// Console input from the script and from standard input (plain lines or the line editor) goes in before each
// frame.
class FFrameLoop
{
public:
	FFrameLoop(FMachine& InMachine, FConsole& InConsole) : Machine(InMachine), Console(InConsole) {}

	FLoopEnd Run(const FProgramOptions& Options, FConsoleScript* Script, IConsoleInput* Stdin, FSessionWatch* Watch);

	static constexpr double FrameSeconds = 1.0 / 60.0;
	// Lines taken from standard input per frame, so that a flood cannot stall the frames.
	static constexpr int MaxStdinLinesPerFrame = 64;

private:
	void RunInput(float DeltaSeconds, FConsoleScript* Script, IConsoleInput* Stdin);

	FMachine& Machine;
	FConsole& Console;
};

// Blocks the stop signals so that the loop can poll for them instead of being killed mid-frame.
void BlockStopSignals();
bool StopSignalPending();
