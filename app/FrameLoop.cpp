/*
 * Paces the machine against the steady clock: a pass checks for a stop signal and the run time,
 * feeds console lines, ticks the machine, reports changes and lets the session watch judge the
 * result. The first condition met decides the end reason, and a stop signal leaves the default one
 * with exit code 0. BlockStopSignals has to run before the loop, since only blocked signals stay
 * pending for the poll.
 */
#include "FrameLoop.h"

#include "ConsoleInput.h"
#include "MachineReport.h"
#include "SessionWatch.h"

#include "engine/framework/Machine.h"
#include "engine/input/Console.h"
#include "engine/input/ConsoleScript.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <thread>

void BlockStopSignals()
{
	sigset_t Signals;
	sigemptyset(&Signals);
	sigaddset(&Signals, SIGINT);
	sigaddset(&Signals, SIGTERM);
	// Threads started later inherit this mask, so the call belongs before they are created.
	sigprocmask(SIG_BLOCK, &Signals, nullptr);
}

bool StopSignalPending()
{
	sigset_t Signals;
	sigemptyset(&Signals);
	sigaddset(&Signals, SIGINT);
	sigaddset(&Signals, SIGTERM);
	const timespec NoWait{0, 0};
	// The zero timeout returns -1 at once when nothing is pending. A signal that is found is
	// consumed, so a second call does not see it again.
	return sigtimedwait(&Signals, nullptr, &NoWait) > 0;
}

void FFrameLoop::RunInput(float DeltaSeconds, FConsoleScript* Script, IConsoleInput* Stdin)
{
	if (Script)
	{
		Script->Tick(DeltaSeconds, Console);
	}
	for (int Line = 0; Stdin && Line < MaxStdinLinesPerFrame; ++Line)
	{
		const std::optional<std::string> Text = Stdin->Next();
		if (!Text)
		{
			break;
		}
		Console.Exec(*Text);
	}
}

FLoopEnd FFrameLoop::Run(
	const FProgramOptions& Options, FConsoleScript* Script, IConsoleInput* Stdin, FSessionWatch* Watch)
{
	using FClock = std::chrono::steady_clock;
	const auto Frame = std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(FrameSeconds));
	const FClock::time_point Start = FClock::now();
	FClock::time_point NextFrame = Start;
	FMachineReport Report(Machine);
	Report.Update();
	const float DeltaSeconds = static_cast<float>(FrameSeconds);
	FLoopEnd End;
	while (!StopSignalPending())
	{
		const double Seconds = std::chrono::duration<double>(FClock::now() - Start).count();
		// Checked before the frame, so a run time of 0 ends without a single tick.
		if (Options.RunForSeconds && Seconds >= *Options.RunForSeconds)
		{
			End.Reason = FLoopEnd::EReason::RunTimeOver;
			break;
		}
		RunInput(DeltaSeconds, Script, Stdin);
		Machine.Tick(DeltaSeconds);
		Report.Update();
		if (const std::optional<std::string> Failure = Watch ? Watch->Update(Seconds) : std::nullopt)
		{
			Machine.GetLog().Error("{}", *Failure);
			End = {FLoopEnd::EReason::SessionFailed, 1, *Failure};
			break;
		}
		// The frame just run carried the last line's effects; the goodbye at shutdown flushes what it sent.
		if (Stdin && Stdin->IsClosed() && (!Script || Script->IsFinished()))
		{
			End.Reason = FLoopEnd::EReason::EndOfInput;
			break;
		}
		// Counted from the previous deadline, not from now, so that oversleeping does not add up.
		NextFrame += Frame;
		// Far behind (a stall, a debugger): start counting again instead of racing to catch up.
		if (FClock::now() - NextFrame > Frame * 10)
		{
			NextFrame = FClock::now();
		}
		std::this_thread::sleep_until(NextFrame);
	}
	Machine.GetLog().Log("stopping after {:.1f} seconds", std::chrono::duration<double>(FClock::now() - Start).count());
	return End;
}
