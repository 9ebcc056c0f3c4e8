#include "ProgramOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace
{
bool ParsePort(std::string_view Text, uint16_t& Out)
{
	unsigned Value = 0;
	const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
	if (Error != std::errc() || End != Text.data() + Text.size() || Value == 0 || Value > 65535)
	{
		return false;
	}
	Out = static_cast<uint16_t>(Value);
	return true;
}

bool ParseSeconds(std::string_view Text, double& Out)
{
	const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Out);
	return Error == std::errc() && End == Text.data() + Text.size() && std::isfinite(Out) && Out >= 0.0;
}
}

const char* FProgramOptions::Usage()
{
	return "usage: orvalis [--host] [--join ADDRESS] [--port N] [--exec FILE] [--stdin] [--run-for SECONDS] [--name NAME]";
}

std::optional<FProgramOptions> FProgramOptions::Parse(int ArgCount, const char* const* Args, std::string& OutError)
{
	FProgramOptions Options;
	for (int Index = 1; Index < ArgCount; ++Index)
	{
		const std::string_view Arg = Args[Index];
		const bool bHasValue = Index + 1 < ArgCount;
		const std::string_view Value = bHasValue ? Args[Index + 1] : "";
		const bool bTakesValue = Arg == "--join" || Arg == "--port" || Arg == "--exec" || Arg == "--run-for" || Arg == "--name";
		if (bTakesValue && !bHasValue)
		{
			OutError = std::string(Arg) + " needs a value";
			return std::nullopt;
		}
		if (Arg == "--host") Options.bHost = true;
		else if (Arg == "--stdin") Options.bReadStdin = true;
		else if (Arg == "--help" || Arg == "-h") Options.bHelp = true;
		else if (Arg == "--join") Options.JoinAddress = std::string(Value);
		else if (Arg == "--exec") Options.ScriptPath = std::string(Value);
		else if (Arg == "--name") Options.Name = std::string(Value);
		else if (Arg == "--port" && !ParsePort(Value, Options.Port))
		{
			OutError = "--port takes a port number from 1 to 65535, not \"" + std::string(Value) + "\"";
			return std::nullopt;
		}
		else if (Arg == "--run-for" && !ParseSeconds(Value, Options.RunForSeconds.emplace()))
		{
			OutError = "--run-for takes a number of seconds, not \"" + std::string(Value) + "\"";
			return std::nullopt;
		}
		else if (!bTakesValue)
		{
			OutError = "unknown option \"" + std::string(Arg) + "\"";
			return std::nullopt;
		}
		Index += bTakesValue ? 1 : 0;
	}
	if (Options.bHost && Options.JoinAddress)
	{
		OutError = "--host and --join exclude each other";
		return std::nullopt;
	}
	if (Options.Name.empty())
	{
		OutError = "--name must not be empty";
		return std::nullopt;
	}
	return Options;
}
