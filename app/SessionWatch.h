#pragma once

#include "ProgramOptions.h"

#include <optional>
#include <string>

class FMachine;

// Watches what --host and --join asked for and says when it has failed: a port the host cannot listen on, a
// host that does not answer in time (with a progress line each second while waiting), an address that cannot
// be reached, a connection that is refused or lost.
class FSessionWatch
{
public:
	FSessionWatch(FMachine& InMachine, const FProgramOptions& Options);

	// After each frame, given the seconds since the start: the reason when the session has failed.
	std::optional<std::string> Update(double Seconds);

private:
	std::optional<std::string> WatchHost();
	std::optional<std::string> WatchJoin(double Seconds);

	enum class EState
	{
		Idle,
		Hosting,
		Connecting,
		Joined
	};

	FMachine& Machine;
	EState State = EState::Idle;
	std::string Address;
	uint16_t Port = 0;
	double TimeoutSeconds = 0.0;
	int ReportedSeconds = 0;
	bool bSawNetDriver = false;
};
