#pragma once

#include <optional>
#include <string>

class FEngineLog;

// Lines from standard input without ever blocking the frame loop.
class FStdinLines
{
public:
	explicit FStdinLines(FEngineLog& InLog) : Log(InLog) {}

	// The next complete line, if one has arrived.
	std::optional<std::string> Next();
	bool IsClosed() const { return bClosed && Pending.empty(); }

private:
	void ReadAvailable();

	FEngineLog& Log;
	std::string Pending;
	bool bClosed = false;
	bool bDiscarding = false;
};
