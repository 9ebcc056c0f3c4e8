#pragma once

#include "ProgramOptions.h"

class FConsole;
class FConsoleScript;
class FMachine;
class FStdinLines;

// Runs the machine in real time at a fixed 60 frames a second until the run time is over or the program is told
// to stop (SIGINT, SIGTERM). Console input from the script and standard input goes in before each frame.
class FFrameLoop
{
public:
	FFrameLoop(FMachine& InMachine, FConsole& InConsole) : Machine(InMachine), Console(InConsole) {}

	void Run(const FProgramOptions& Options, FConsoleScript* Script, FStdinLines* Stdin);

	static constexpr double FrameSeconds = 1.0 / 60.0;
	// Lines taken from standard input per frame, so that a flood cannot stall the frames.
	static constexpr int MaxStdinLinesPerFrame = 64;

private:
	FMachine& Machine;
	FConsole& Console;
};

// Blocks the stop signals so that the loop can poll for them instead of being killed mid-frame.
void BlockStopSignals();
bool StopSignalPending();
