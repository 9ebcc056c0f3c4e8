#pragma once

#include <cstdint>
#include <optional>
#include <string>

// orvalis [--host] [--join ADDRESS] [--port N] [--exec FILE] [--stdin] [--run-for SECONDS] [--name NAME]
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
	bool bHelp = false;

	// None, with OutError set, when the command line is malformed.
	static std::optional<FProgramOptions> Parse(int ArgCount, const char* const* Args, std::string& OutError);
	static const char* Usage();
};
