#pragma once

#include <optional>
#include <string>

class FEngineLog;

// Lines from standard input (or another descriptor) without ever blocking the frame loop.
class FStdinLines
{
public:
	explicit FStdinLines(FEngineLog& InLog, int InFd = 0) : Log(InLog), Fd(InFd) {}

	// The next complete line, if one has arrived.
	std::optional<std::string> Next();
	bool IsClosed() const { return bClosed && Pending.empty(); }

private:
	void ReadAvailable();

	FEngineLog& Log;
	int Fd;
	std::string Pending;
	bool bClosed = false;
	bool bDiscarding = false;
};
