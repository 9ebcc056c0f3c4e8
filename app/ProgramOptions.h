#pragma once

#include "engine/core/Log.h"

#include <cstdint>
#include <optional>
#include <string>

// What the command line asks of the program (orvalis --help lists the options with their defaults).
struct FProgramOptions
{
	bool bHost = false;
	std::optional<std::string> JoinAddress;
	uint16_t Port = 7777;
	std::optional<std::string> ScriptPath;
	bool bReadStdin = false;
	// None: until interrupted.
	std::optional<double> RunForSeconds;
	std::string Name = "orvalis";
	ELogVerbosity LogLevel = ELogVerbosity::Log;
	bool bLogTimestamps = true;
	// How long --join waits for the host to answer.
	double ConnectTimeoutSeconds = 10.0;
};

// The outcome of reading a command line: options to run with, or a text to print and an exit code (0 after
// --help and --version, 2 for a malformed command line).
struct FCommandLine
{
	std::optional<FProgramOptions> Options;
	int ExitCode = 0;
	std::string Output;
	bool bOutputIsError = false;

	static FCommandLine Parse(int ArgCount, const char* const* Args);
};

// "host", "host:port" or "[IPv6]:port"; the port, when given, from 1 to 65535. Empty when valid, else the reason.
std::string CheckJoinAddress(const std::string& Address);
