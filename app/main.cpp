// orvalis: one machine of a match in a terminal. Exit codes: 0 when it ended as asked, 1 when the session failed
// (a port it cannot listen on, a host that does not answer, a lost connection, a script it cannot read), 2 for a
// malformed command line.

#include "FrameLoop.h"
#include "Program.h"
#include "ProgramOptions.h"

#include <cstdio>

int main(int ArgCount, char** Args)
{
	const FCommandLine CommandLine = FCommandLine::Parse(ArgCount, Args);
	if (!CommandLine.Options)
	{
		std::fputs(CommandLine.Output.c_str(), CommandLine.bOutputIsError ? stderr : stdout);
		return CommandLine.ExitCode;
	}
	BlockStopSignals();
	return FProgram(*CommandLine.Options).Run().ExitCode;
}
