#pragma once

#include "FrameLoop.h"
#include "ProgramOptions.h"

struct FMachineSettings;

// The game as a program: one machine (a host, a client, or the main menu alone) run in real time, driven by
// console commands from the command line, a script and standard input.
class FProgram
{
public:
	explicit FProgram(FProgramOptions InOptions) : Options(std::move(InOptions)) {}

	// Runs until the loop ends; the exit code is non-zero when the session failed or a file could not be read.
	// StdinFd is where --stdin reads lines.
	FLoopEnd Run(int StdinFd = 0);

	// The machine's settings for these options; tests change the transport.
	FMachineSettings MakeSettings() const;

private:
	FProgramOptions Options;
};
