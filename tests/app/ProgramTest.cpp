/*
 * Runs the whole program in process through Run() and checks how its loop ends: the reason, the
 * exit code and, in two cases, the message. The cases start from Quiet(), which limits logging to
 * errors and bounds the run, then set just the options under test.
 */
#include "app/Program.h"

#include "engine/net/transport/ENetTransport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// A bound on every run, far above what the cases need, so a fault shows as the wrong reason, not a hang.
constexpr double SafetyNetSeconds = 30.0;

FProgramOptions Quiet()
{
	FProgramOptions Options;
	Options.LogLevel = ELogVerbosity::Error;
	Options.RunForSeconds = SafetyNetSeconds;
	return Options;
}

TEST(ProgramTest, HostingOnAPortInUseFails)
{
	// Holder must stay alive across Run(), since it is what occupies the port. Port 0 lets the
	// system pick a free one.
	FENetTransport Holder;
	ASSERT_TRUE(Holder.Listen(0));
	FProgramOptions Options = Quiet();
	Options.bHost = true;
	Options.Port = Holder.GetListenPort();
	const FLoopEnd End = FProgram(Options).Run();
	EXPECT_EQ(End.Reason, FLoopEnd::EReason::SessionFailed);
	EXPECT_EQ(End.ExitCode, 1);
	EXPECT_NE(End.Message.find(std::to_string(Options.Port)), std::string::npos) << End.Message;
}

TEST(ProgramTest, JoiningAHostThatDoesNotAnswerGivesUpAfterTheTimeout)
{
	// Listening and then destroying the transport yields a port that was free a moment ago, so the
	// join meets silence.
	uint16 DeadPort = 0;
	{
		FENetTransport Gone;
		ASSERT_TRUE(Gone.Listen(0));
		DeadPort = Gone.GetListenPort();
	}
	FProgramOptions Options = Quiet();
	Options.JoinAddress = "127.0.0.1:" + std::to_string(DeadPort);
	Options.ConnectTimeoutSeconds = 0.3;
	const FLoopEnd End = FProgram(Options).Run();
	EXPECT_EQ(End.Reason, FLoopEnd::EReason::SessionFailed);
	EXPECT_EQ(End.ExitCode, 1);
	EXPECT_NE(End.Message.find("no answer"), std::string::npos) << End.Message;
}

TEST(ProgramTest, JoiningAnAddressThatCannotBeResolvedFails)
{
	FProgramOptions Options = Quiet();
	Options.JoinAddress = "no-such-host.invalid:7777";
	const FLoopEnd End = FProgram(Options).Run();
	EXPECT_EQ(End.Reason, FLoopEnd::EReason::SessionFailed);
	EXPECT_EQ(End.ExitCode, 1);
}

TEST(ProgramTest, EndOfStandardInputEndsTheProgramAfterItsLastLine)
{
	int Pipe[2];
	ASSERT_EQ(pipe(Pipe), 0);
	const std::string Lines = "Host\nReady\n";
	ASSERT_EQ(write(Pipe[1], Lines.data(), Lines.size()), static_cast<ssize_t>(Lines.size()));
	// Closed before the run, so the reader meets end of file right after the two buffered lines.
	// Left open, that end would never come.
	close(Pipe[1]);
	FProgramOptions Options = Quiet();
	Options.bReadStdin = true;
	Options.Port = 0;
	const FLoopEnd End = FProgram(Options).Run(Pipe[0]);
	close(Pipe[0]);
	EXPECT_EQ(End.Reason, FLoopEnd::EReason::EndOfInput);
	EXPECT_EQ(End.ExitCode, 0);
}
}
