/*
 * Gives a log its own spdlog logger on stderr and a bounded history of lines. Write passes a line
 * to the logger, which drops it if it falls under the set level, and then stores it whatever the
 * level, so Contains can find lines that were not printed. NoteFileRead and FileOfText work apart
 * from this, on one remembered path and text.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>

namespace
{
spdlog::level::level_enum ToSpdLevel(ELogVerbosity Verbosity)
{
	switch (Verbosity)
	{
	case ELogVerbosity::Verbose: return spdlog::level::debug;
	case ELogVerbosity::Log: return spdlog::level::info;
	case ELogVerbosity::Warning: return spdlog::level::warn;
	case ELogVerbosity::Error: return spdlog::level::err;
	}
	return spdlog::level::info;
}

// ORVALIS_LOG=verbose|log|warning|error chooses what is printed; tests default to warnings.
ELogVerbosity DefaultPrintVerbosity()
{
	// getenv returns null when the variable is unset, and a std::string must not be built from
	// null. Matching is exact, so "Verbose" or an unknown word ends as Warning.
	const char* Setting = std::getenv("ORVALIS_LOG");
	const std::string Value = Setting ? Setting : "";
	if (Value == "verbose") return ELogVerbosity::Verbose;
	if (Value == "log") return ELogVerbosity::Log;
	if (Value == "error") return ELogVerbosity::Error;
	return ELogVerbosity::Warning;
}
}

FEngineLog::FEngineLog(const std::string& MachineName)
{
	// Not registered with spdlog's global registry: every machine owns its logger.
	auto Sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
	Logger = std::make_shared<spdlog::logger>(MachineName, std::move(Sink));
	Logger->set_pattern("[%n] %l: %v");
	SetPrintVerbosity(DefaultPrintVerbosity());
}

FEngineLog::~FEngineLog() = default;

void FEngineLog::SetPrintVerbosity(ELogVerbosity Verbosity)
{
	Logger->set_level(ToSpdLevel(Verbosity));
}

void FEngineLog::SetPrintTimestamps(bool bTimestamps)
{
	Logger->set_pattern(bTimestamps ? "%H:%M:%S.%e [%n] %l: %v" : "[%n] %l: %v");
}

void FEngineLog::NoteFileRead(const std::string& Path, const std::string& Text)
{
	LastFilePath = Path;
	LastFileText = Text;
}

std::string FEngineLog::FileOfText(const std::string& Text) const
{
	return !LastFilePath.empty() && Text == LastFileText ? " (in '" + LastFilePath + "')" : std::string();
}

void FEngineLog::Write(ELogVerbosity Verbosity, const std::string& Line)
{
	Logger->log(ToSpdLevel(Verbosity), Line);
	History.push_back(Line);
	if (History.size() > MaxHistory)
	{
		History.pop_front();
	}
}

bool FEngineLog::Contains(const std::string& Fragment) const
{
	return std::any_of(
		History.begin(), History.end(), [&](const std::string& L) { return L.find(Fragment) != std::string::npos; });
}
