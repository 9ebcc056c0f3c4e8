#pragma once

#include "engine/core/String.h"

#include <fmt/format.h>

#include <deque>
#include <memory>
#include <string>

namespace spdlog
{
class logger;
}

enum class ELogVerbosity : uint8
{
	Verbose,
	Log,
	Warning,
	Error
};

// One machine's engine log. The game's code never logs; the engine reports here what it refused or could not do.
// The most recent lines are kept so that tests can see what was reported.
class FEngineLog
{
public:
	explicit FEngineLog(const std::string& MachineName);
	~FEngineLog();

	template <class... TArgs>
	void Log(fmt::format_string<TArgs...> Format, TArgs&&... Args)
	{
		Write(ELogVerbosity::Log, fmt::format(Format, std::forward<TArgs>(Args)...));
	}
	template <class... TArgs>
	void Warning(fmt::format_string<TArgs...> Format, TArgs&&... Args)
	{
		Write(ELogVerbosity::Warning, fmt::format(Format, std::forward<TArgs>(Args)...));
	}
	template <class... TArgs>
	void Error(fmt::format_string<TArgs...> Format, TArgs&&... Args)
	{
		Write(ELogVerbosity::Error, fmt::format(Format, std::forward<TArgs>(Args)...));
	}

	void Write(ELogVerbosity Verbosity, const std::string& Line);
	// Lines below this verbosity are kept in the history but not printed.
	void SetPrintVerbosity(ELogVerbosity Verbosity);
	// Printed lines start with the time of day, to the millisecond.
	void SetPrintTimestamps(bool bTimestamps);

	// A report about a text read from a file names the file: the last file read, and what it held.
	void NoteFileRead(const std::string& Path, const std::string& Text);
	// " (in 'PATH')" when Text is what the last file read held; empty otherwise.
	std::string FileOfText(const std::string& Text) const;

	const std::deque<std::string>& GetHistory() const { return History; }
	bool Contains(const std::string& Fragment) const;
	void ClearHistory() { History.clear(); }

private:
	static constexpr size_t MaxHistory = 4096;
	std::shared_ptr<spdlog::logger> Logger;
	std::deque<std::string> History;
	std::string LastFilePath;
	std::string LastFileText;
};

template <>
struct fmt::formatter<FString> : fmt::formatter<std::string>
{
	auto format(const FString& S, format_context& Ctx) const
	{
		return fmt::formatter<std::string>::format(S.ToStdString(), Ctx);
	}
};
