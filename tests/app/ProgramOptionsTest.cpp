/*
 * Checks the command line parser from the outside: text goes in through ParseLine, and the tests
 * compare the exit code, the printed text and the parsed options. One test runs a table of lines
 * for their outcome, the other looks at single values and at the help.
 */
#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{
// Splits at white space only, so a case cannot hold a quoted value with a space in it. The
// program's name comes first, as in a real argument list.
FCommandLine ParseLine(const std::string& Line)
{
	std::vector<std::string> Words{"orvalis"};
	std::istringstream Stream(Line);
	for (std::string Word; Stream >> Word;)
	{
		Words.push_back(Word);
	}
	// Filled only after Words is complete, because a growing vector may move its strings and leave
	// earlier pointers dangling.
	std::vector<const char*> Args;
	for (const std::string& Word : Words)
	{
		Args.push_back(Word.c_str());
	}
	return FCommandLine::Parse(static_cast<int>(Args.size()), Args.data());
}

struct FCase
{
	const char* Line;
	int ExitCode;
	bool bRuns;
	// Found in the printed text (help, version, error).
	const char* Says;
};

TEST(ProgramOptionsTest, CommandLinesGiveTheirOutcomeAndExitCode)
{
	const FCase Cases[] = {
		{"", 0, true, ""},
		{"--host --port 9000 --stdin", 0, true, ""},
		{"--join=127.0.0.1:7000 --name=bob", 0, true, ""},
		{"--join [::1]:7000", 0, true, ""},
		{"--join example.org", 0, true, ""},
		{"--run-for 2.5 --log-level warning --no-timestamps", 0, true, ""},
		{"--help", 0, false, "--connect-timeout"},
		{"--version", 0, false, "orvalis"},
		{"--join 127.0.0.1:abc", 2, false, "port"},
		{"--join 127.0.0.1:70000", 2, false, "port"},
		{"--join [::1:7000", 2, false, "]"},
		{"--join bad/host", 2, false, "host"},
		{"--port 0", 2, false, "--port"},
		{"--port seven", 2, false, "--port"},
		{"--host --join 127.0.0.1", 2, false, "excludes"},
		{"--run-for -1", 2, false, "--run-for"},
		{"--name=", 2, false, "--name"},
		{"--log-level loud", 2, false, "--log-level"},
		{"--exec /nonexistent/script.txt", 2, false, "/nonexistent/script.txt"},
		{"--frobnicate", 2, false, "frobnicate"},
		{"--join", 2, false, "--join"},
	};
	for (const FCase& Case : Cases)
	{
		const FCommandLine Result = ParseLine(Case.Line);
		EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Case.Line << "\n" << Result.Output;
		EXPECT_EQ(Result.Options.has_value(), Case.bRuns) << Case.Line;
		// Help and version do not run the program either, yet they exit with 0 and their text is
		// not an error.
		EXPECT_EQ(Result.bOutputIsError, Case.ExitCode != 0) << Case.Line;
		// An empty Says is found in any text, so lines that run pass this check whatever they
		// print.
		EXPECT_NE(Result.Output.find(Case.Says), std::string::npos) << Case.Line << "\n" << Result.Output;
	}
}

TEST(ProgramOptionsTest, ValuesArriveAsGivenAndDefaultsAreListedInTheHelp)
{
	const FCommandLine Result = ParseLine("--join=[::1]:7001 --port 7100 --log-level ERROR --connect-timeout 0.5");
	// Stops the test here on failure, as the lines below read through Options.
	ASSERT_TRUE(Result.Options);
	EXPECT_EQ(*Result.Options->JoinAddress, "[::1]:7001");
	EXPECT_EQ(Result.Options->Port, 7100);
	EXPECT_EQ(Result.Options->LogLevel, ELogVerbosity::Error);
	EXPECT_DOUBLE_EQ(Result.Options->ConnectTimeoutSeconds, 0.5);
	EXPECT_TRUE(Result.Options->bLogTimestamps);

	const std::string Help = ParseLine("--help").Output;
	EXPECT_NE(Help.find("7777"), std::string::npos) << Help;
	EXPECT_NE(Help.find("ORVALIS_LOG"), std::string::npos) << Help;
}
}
