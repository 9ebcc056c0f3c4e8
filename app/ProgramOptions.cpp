/*
 * Turns the argument list into either options to run with or a text to print and an exit code.
 * CLI11 writes most values straight into a local FProgramOptions while validators reject bad ones;
 * help, version and errors arrive as exceptions. The log level and the timestamp flag go through
 * locals and are converted after the parse. Result.Options is filled only when the parse
 * succeeded.
 */
#include "ProgramOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <map>

namespace
{
constexpr const char* Version = "orvalis 0.1";

// Keys are lower case because the --log-level transform lowers the text before the lookup.
const std::map<std::string, ELogVerbosity> LogLevels = {{"verbose", ELogVerbosity::Verbose},
	{"log", ELogVerbosity::Log}, {"warning", ELogVerbosity::Warning}, {"error", ELogVerbosity::Error}};

bool IsHostNameChar(char C)
{
	// The cast matters: isalnum is undefined for negative values, which a plain char can hold.
	return std::isalnum(static_cast<unsigned char>(C)) || C == '.' || C == '-' || C == '_';
}

// Returns an empty text when the port is valid, as CLI11 validators do. The limit of five digits
// keeps stoi from overflowing; "70a" or an empty text becomes 0 and fails the range, and "65536"
// is converted but is too large.
std::string CheckPort(const std::string& Text)
{
	const bool bDigits = !Text.empty() && Text.size() <= 5 &&
		std::all_of(Text.begin(), Text.end(), [](char C) { return std::isdigit(static_cast<unsigned char>(C)); });
	const int Value = bDigits ? std::stoi(Text) : 0;
	return Value >= 1 && Value <= 65535 ? std::string()
										: "the port must be a number from 1 to 65535, not \"" + Text + "\"";
}
}

// Checks the form only and resolves nothing. Both branches split the text into Host and Port, and
// a given port is checked at the end.
std::string CheckJoinAddress(const std::string& Address)
{
	std::string Host = Address;
	std::string Port;
	bool bHasPort = false;
	if (Address.starts_with("["))
	{
		const size_t Close = Address.find(']');
		if (Close == std::string::npos)
		{
			return "an IPv6 address in brackets needs its closing ']'";
		}
		// In "[::1]:7777" the bracket closes at index 4, so Host is the 3 characters "::1" and
		// Rest is ":7777".
		Host = Address.substr(1, Close - 1);
		const std::string Rest = Address.substr(Close + 1);
		if (!Rest.empty() && !Rest.starts_with(":"))
		{
			return "after ']' only \":PORT\" may follow";
		}
		// A lone colon counts as a given port, so "[::1]:" fails in CheckPort.
		bHasPort = !Rest.empty();
		Port = bHasPort ? Rest.substr(1) : std::string();
		const bool bHexOrColon = std::all_of(Host.begin(), Host.end(),
			[](char C) { return std::isxdigit(static_cast<unsigned char>(C)) || C == ':' || C == '.'; });
		if (Host.find(':') == std::string::npos || !bHexOrColon)
		{
			return "\"" + Host + "\" is not an IPv6 address";
		}
	}
	else
	{
		// Splits at the first colon, so a bare "::1" has an empty Host and gets the hint about
		// brackets. Without a colon, npos makes Host the whole text.
		const size_t Colon = Address.find(':');
		bHasPort = Colon != std::string::npos;
		Host = Address.substr(0, Colon);
		Port = bHasPort ? Address.substr(Colon + 1) : std::string();
		if (Host.empty() || !std::all_of(Host.begin(), Host.end(), IsHostNameChar))
		{
			return "\"" + Host + "\" is not a host name or address (an IPv6 address goes in brackets: [::1]:7777)";
		}
	}
	return bHasPort ? CheckPort(Port) : std::string();
}

FCommandLine FCommandLine::Parse(int ArgCount, const char* const* Args)
{
	FProgramOptions Options;
	CLI::App App("Orvalis: one machine of a match (a host, a client, or the main menu alone), run in real time at "
				 "60 frames a second and driven by console lines.",
		"orvalis");
	App.set_version_flag("--version", Version);
	App.get_formatter()->column_width(34);
	App.add_flag("--host", Options.bHost, "host a match: open LevelGeneration as a listen server on --port");
	CLI::Option* Join = App.add_option("--join", Options.JoinAddress,
							   "join the match of the host at ADDRESS (host, host:port, [IPv6]:port)")
							->type_name("ADDRESS")
							->check(CLI::Validator([](std::string& Value) { return CheckJoinAddress(Value); }, ""));
	// The range also guarantees that the value fits the 16-bit Port.
	App.add_option("--port", Options.Port, "the port to listen on, and to join when ADDRESS has none")
		->capture_default_str()
		->check(CLI::Range(1, 65535).description(""))
		->type_name("N");
	App.add_option("--exec", Options.ScriptPath, "run a script of console lines (one a line, 'wait SECONDS' between)")
		->type_name("FILE")
		->check(CLI::ExistingFile.description(""));
	App.add_flag(
		"--stdin", Options.bReadStdin, "read console lines from standard input; the program ends after the last");
	App.add_option("--run-for", Options.RunForSeconds, "stop after that many seconds")
		->type_name("SECONDS")
		->check(CLI::NonNegativeNumber.description(""));
	App.add_option("--name", Options.Name, "the machine's name in the log")
		->capture_default_str()
		->check(CLI::Validator(
			[](std::string& Value) { return Value.empty() ? std::string("must not be empty") : std::string(); }, ""))
		->type_name("NAME");
	// Kept as text until the parse is over; the default must be a key of LogLevels.
	std::string LogLevel = "log";
	App.add_option("--log-level", LogLevel, "what the log prints: verbose, log, warning or error")
		->capture_default_str()
		->type_name("LEVEL")
		->envname("ORVALIS_LOG")
		->transform(CLI::Validator(
			[](std::string& Value) {
				std::transform(Value.begin(), Value.end(), Value.begin(),
					[](unsigned char C) { return static_cast<char>(std::tolower(C)); });
				return LogLevels.contains(Value) ? std::string()
												 : "must be verbose, log, warning or error, not \"" + Value + "\"";
			},
			""));
	bool bNoTimestamps = false;
	App.add_flag("--no-timestamps", bNoTimestamps, "leave the time of day out of log lines");
	App.add_option("--connect-timeout", Options.ConnectTimeoutSeconds,
		   "give up joining when the host has not answered within SECONDS")
		->capture_default_str()
		->type_name("SECONDS")
		->check(CLI::PositiveNumber.description(""));
	// Giving both --host and --join is a parse error.
	App.get_option("--host")->excludes(Join);

	FCommandLine Result;
	try
	{
		App.parse(ArgCount, Args);
	}
	catch (const CLI::CallForHelp&)
	{
		Result.Output = App.help();
		return Result;
	}
	catch (const CLI::CallForVersion&)
	{
		Result.Output = std::string(Version) + "\n";
		return Result;
	}
	catch (const CLI::ParseError& Error)
	{
		Result.ExitCode = 2;
		Result.bOutputIsError = true;
		Result.Output = "orvalis: " + std::string(Error.what()) + "\nRun with --help for more information.\n";
		return Result;
	}
	// Cannot throw: the text is either the default or a key the transform accepted.
	Options.LogLevel = LogLevels.at(LogLevel);
	Options.bLogTimestamps = !bNoTimestamps;
	Result.Options = std::move(Options);
	return Result;
}
