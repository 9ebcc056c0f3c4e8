/*
 * Follows the host or join request of the options as a small state machine. Hosting is judged
 * once, while Connecting turns into Joined when the world becomes a client's. A failure drops the
 * state to Idle, so it is reported once, and later updates return nothing.
 */
#include "SessionWatch.h"

#include "engine/framework/Machine.h"
#include "engine/world/World.h"

FSessionWatch::FSessionWatch(FMachine& InMachine, const FProgramOptions& Options)
	: Machine(InMachine)
	, Port(Options.Port)
	, TimeoutSeconds(Options.ConnectTimeoutSeconds)
{
	if (Options.bHost)
	{
		State = EState::Hosting;
	}
	else if (Options.JoinAddress)
	{
		State = EState::Connecting;
		Address = *Options.JoinAddress;
	}
}

std::optional<std::string> FSessionWatch::Update(double Seconds)
{
	// Travel is carried out at the start of a frame: until then there is nothing to judge.
	if (Machine.HasPendingTravel())
	{
		return std::nullopt;
	}
	switch (State)
	{
	case EState::Idle: return std::nullopt;
	case EState::Hosting: return WatchHost();
	case EState::Connecting:
	case EState::Joined: return WatchJoin(Seconds);
	}
	return std::nullopt;
}

std::optional<std::string> FSessionWatch::WatchHost()
{
	// Judged once: what the player does later (Join, Host again) is his to decide.
	State = EState::Idle;
	const UWorld* World = Machine.GetWorld();
	if (!World || World->GetNetMode() != NM_ListenServer)
	{
		return "cannot host: listening on UDP port " + std::to_string(Port) + " failed (is another program using it?)";
	}
	return std::nullopt;
}

std::optional<std::string> FSessionWatch::WatchJoin(double Seconds)
{
	const UWorld* World = Machine.GetWorld();
	const bool bNetDriver = Machine.GetNetDriver() != nullptr;
	// Remembers that a driver ever existed, which tells a closed connection from an attempt that
	// never got one.
	bSawNetDriver = bSawNetDriver || bNetDriver;
	if (State == EState::Joined)
	{
		if (!bNetDriver)
		{
			State = EState::Idle;
			return "the connection to the host at " + Address + " was lost";
		}
		return std::nullopt;
	}
	// Tested before the timeout, so a join that completes right at the limit still counts.
	if (World && World->GetNetMode() == NM_Client)
	{
		State = EState::Joined;
		return std::nullopt;
	}
	if (!bNetDriver)
	{
		State = EState::Idle;
		return bSawNetDriver ? "the host at " + Address + " refused or closed the connection"
							 : "cannot connect to " + Address + " (see the lines above)";
	}
	// Seconds run from the start of the loop, not from the join itself.
	if (Seconds >= TimeoutSeconds)
	{
		State = EState::Idle;
		return fmt::format("no answer from the host at {} within {:g} seconds", Address, TimeoutSeconds);
	}
	// Truncation gives one line a second: 2.1 and 2.9 both count as 2. With a timeout of 10, the
	// last line can say 9.
	if (static_cast<int>(Seconds) > ReportedSeconds)
	{
		ReportedSeconds = static_cast<int>(Seconds);
		Machine.GetLog().Log("waiting for the host at {} ({} s of {:g})", Address, ReportedSeconds, TimeoutSeconds);
	}
	return std::nullopt;
}
