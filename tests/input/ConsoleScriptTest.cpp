/*
 * Checks that a script is parsed as a whole before it runs and is then played line by line through
 * the console. Tick feeds it game time, and the controller's trace shows which commands have run.
 */
#include "InputTestWorld.h"

#include "engine/core/LogContext.h"
#include "engine/input/ConsoleScript.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using ConsoleScript = FInputTestWorld;

TEST_F(ConsoleScript, WaitsHoldTheRestBackForThatMuchGameTime)
{
	FString Error;
	std::optional<FConsoleScript> Script =
		FConsoleScript::Parse("Echo 1\n# a comment\n\nwait 0.5\r\nEcho 2\nwait 0\nEcho 3\nwait 0.25\nEcho 4\n", Error);
	ASSERT_TRUE(Script) << Error;
	// The time of this first tick already counts towards the wait: 0.25 + 0.125 + 0.125 reaches
	// 0.5 on the third tick. These fractions are exact in binary, so the sums carry no rounding
	// error. "wait 0" then lets Echo 3 run in the same tick as Echo 2.
	Script->Tick(0.25f, Console);
	EXPECT_THAT(Controller()->Trace, ElementsAre("pc Echo 1"));
	Script->Tick(0.125f, Console);
	EXPECT_THAT(Controller()->Trace, ElementsAre("pc Echo 1"));
	Script->Tick(0.125f, Console);
	EXPECT_THAT(Controller()->Trace, ElementsAre("pc Echo 1", "pc Echo 2", "pc Echo 3"));
	EXPECT_FALSE(Script->IsFinished());
	Script->Tick(0.25f, Console);
	EXPECT_THAT(Controller()->Trace, ElementsAre("pc Echo 1", "pc Echo 2", "pc Echo 3", "pc Echo 4"));
	EXPECT_TRUE(Script->IsFinished());
}

TEST_F(ConsoleScript, AFailingLineDoesNotStopTheScript)
{
	FString Error;
	std::optional<FConsoleScript> Script = FConsoleScript::Parse("NoSuchCommand\nEcho 2\n", Error);
	ASSERT_TRUE(Script);
	Script->Tick(0.0f, Console);
	EXPECT_THAT(Controller()->Trace, ElementsAre("pc Echo 2"));
}

TEST(ConsoleScriptParse, AMalformedWaitRefusesTheWholeScriptNamingTheLine)
{
	// The first line is valid in each case, so the reported number has to be that of the wait
	// itself. 1e9 is a proper number and is refused for its size.
	const char* Cases[] = {
		"Echo 1\nwait\n", "Echo 1\nwait soon\n", "Echo 1\nwait -1\n", "Echo 1\nwait 1 2\n", "Echo 1\nwait 1e9\n"};
	for (const char* Text : Cases)
	{
		FString Error;
		EXPECT_FALSE(FConsoleScript::Parse(Text, Error)) << Text;
		EXPECT_THAT(Error.ToStdString(), HasSubstr("line 2")) << Text;
	}
}

TEST(ConsoleScriptParse, AMissingFileIsLogged)
{
	FEngineLog Log("script");
	FScopedLogContext Scope(Log);
	EXPECT_FALSE(FConsoleScript::LoadFromFile("/nonexistent/orvalis/script.txt"));
	EXPECT_TRUE(Log.Contains("could not be read"));
}
