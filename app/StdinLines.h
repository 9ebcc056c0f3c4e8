#pragma once

#include "ConsoleInput.h"

#include <optional>
#include <string>

class FEngineLog;

// Lines from standard input (or another descriptor) without ever blocking the frame loop.
class FStdinLines final : public IConsoleInput
{
public:
	explicit FStdinLines(FEngineLog& InLog, int InFd = 0) : Log(InLog), Fd(InFd) {}

	std::optional<std::string> Next() override;
	bool IsClosed() const override { return bClosed && Pending.empty(); }

private:
	void ReadAvailable();

	FEngineLog& Log;
	int Fd;
	std::string Pending;
	bool bClosed = false;
	bool bDiscarding = false;
};
