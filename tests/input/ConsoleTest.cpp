/*
 * Runs text lines through the console and checks which object receives the command, how arguments
 * are converted and what is logged on failure. Commands are reflected functions looked up on the
 * game instance, controller, pawn and game mode. Most checks read the traces those objects keep;
 * failures are read from the machine's log.
 */
#include "InputTestWorld.h"

#include "engine/framework/GameInstance.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// A game instance with console commands of its own; "Echo" shadows the controller's and the pawn's.
class UConsoleTestGameInstance : public UGameInstance
{
	DECLARE_CLASS(UConsoleTestGameInstance, UGameInstance)
public:
	void Echo(int32 Value) { Echoed.push_back(Value); }
	std::vector<int32> Echoed;
};
IMPLEMENT_CLASS(UConsoleTestGameInstance, "/Game/InputTest")

void UConsoleTestGameInstance::DescribeClass(TClassBuilder<UConsoleTestGameInstance>& Class)
{
	// FUNC_Exec is what opens the function to the console. The parameter name matters as well,
	// since argument errors quote it.
	Class.Function("Echo", &UConsoleTestGameInstance::Echo, FUNC_Exec, {"Value"});
}
}

using ConsoleLines = FInputTestWorld;

TEST_F(ConsoleLines, CommandsAreFoundOnTheControllerThePawnAndTheGameMode)
{
	EXPECT_TRUE(Console.Exec("Echo 7"));
	EXPECT_TRUE(Console.Exec("Shout hello there"));
	EXPECT_TRUE(Console.Exec("Announce round two"));
	// The pawn has an Echo command too, so this also shows that the controller is asked before the
	// pawn and that the search stops at the first match.
	EXPECT_THAT(Controller()->Trace, ElementsAre("pc Echo 7"));
	// The controller copies its lines into the pawn's trace, which therefore already holds "pc
	// Echo 7"; only the last entry belongs to this command.
	EXPECT_EQ(Pawn()->Trace.back(), "pawn Shout hello there");
	EXPECT_THAT(Cast<AInputTestGameMode>(Machine.GetWorld()->GetAuthGameMode())->Announced, ElementsAre("round two"));
}

TEST_F(ConsoleLines, NamesMatchWhateverTheirCase)
{
	EXPECT_TRUE(Console.Exec("  echo 1"));
	EXPECT_TRUE(Console.Exec("ECHO 2"));
	EXPECT_THAT(Controller()->Trace, ElementsAre("pc Echo 1", "pc Echo 2"));
}

TEST_F(ConsoleLines, ArgumentsAreReadByTheirReflectedTypes)
{
	struct FCase
	{
		const char* Line;
		const char* Expected;
	};
	// The last parameter is text and takes the rest of the line without its outer blanks, hence
	// [padded]. In the third case x fills Tag and nothing remains, so Label is empty and the
	// command still runs. "+4" is read as a float and printed as 4.0.
	const FCase Cases[] = {
		{"Configure 3 0.5 true Red the rest of the line", "pc Configure 3 0.5 true Red [the rest of the line]"},
		{"Configure -2 +4 off \"Two Words\"   padded   ", "pc Configure -2 4.0 false Two Words [padded]"},
		{"Configure 0 1e2 YES x", "pc Configure 0 100.0 true x []"},
	};
	for (const FCase& Case : Cases)
	{
		Controller()->Trace.clear();
		EXPECT_TRUE(Console.Exec(Case.Line)) << Case.Line;
		EXPECT_THAT(Controller()->Trace, ElementsAre(Case.Expected)) << Case.Line;
	}
}

TEST_F(ConsoleLines, WhatCannotRunIsLoggedAndRunsNothing)
{
	struct FCase
	{
		const char* Line;
		const char* Logged;
	};
	// The logged texts are fragments, not whole messages. "Echo 99999999999" does not fit an
	// int32, "Aim" fails on its vector parameter whatever is typed, and MouseX is an axis that
	// cannot be pressed.
	const FCase Cases[] = {
		{"NoSuchCommand 1", "unknown command \"NoSuchCommand\""},
		{"Hidden", "unknown command \"Hidden\""}, // reflected, but not a console command
		{"Echo", "Value expects a whole number"},
		{"Echo seven", "Value expects a whole number, not \"seven\""},
		{"Echo 1.5", "Value expects a whole number"},
		{"Echo 99999999999", "Value expects a whole number"},
		{"Echo 1 2", "too many arguments: \"2\""},
		{"Configure 1 nan true x y", "Scale expects a number"},
		{"Configure 1 1 maybe x y", "bEnabled expects true or false"},
		{"Configure 1 1 true \"open", "a quote is not closed"},
		{"Aim 1 0 0", "parameter Direction has a type the console cannot write"},
		{"key press Banana", "\"Banana\" is not a key"},
		{"key press MouseX", "\"MouseX\" is not a key"},
		{"key hold M", "usage: key press|release|tap <Key>"},
		{"mouse move 1", "usage: mouse move"},
		{"mouse delta 1 inf", "usage: mouse move"},
		{"wait 1", "wait works in console scripts only"},
	};
	for (const FCase& Case : Cases)
	{
		// Several cases expect the same fragment, such as "Value expects a whole number". A
		// message left over from an earlier case would hide a missing one.
		Machine.GetLog().ClearHistory();
		EXPECT_FALSE(Console.Exec(Case.Line)) << Case.Line;
		EXPECT_TRUE(Machine.GetLog().Contains(Case.Logged)) << Case.Line;
	}
	// Checked once after all the cases: a command whose first arguments were valid must not have
	// run with part of them.
	EXPECT_THAT(Controller()->Trace, IsEmpty());
}

TEST_F(ConsoleLines, BlankLinesAndCommentsDoNothing)
{
	EXPECT_TRUE(Console.Exec(""));
	EXPECT_TRUE(Console.Exec("   \t"));
	// A comment counts as success, just like a blank line, so a caller can pass such lines on
	// without seeing an error.
	EXPECT_TRUE(Console.Exec("# Echo 1"));
	EXPECT_THAT(Controller()->Trace, IsEmpty());
}

TEST_F(ConsoleLines, AnOverlongLineIsRefused)
{
	// The prefix adds six characters to the maximum, so the line is too long whatever the limit is
	// set to.
	const std::string Line = "Shout " + std::string(FConsole::MaxLineLength, 'x');
	EXPECT_FALSE(Console.Exec(Line));
	EXPECT_TRUE(Machine.GetLog().Contains("longer than"));
}

TEST(ConsoleTargets, TheGameInstanceComesFirst)
{
	FMachineSettings Settings;
	Settings.DefaultMap = "/Game/Maps/InputTestMap";
	Settings.GameInstanceClass = UConsoleTestGameInstance::StaticClass();
	Settings.InputSettings = MakeTestInputSettings();
	FMachine Machine(Settings);
	Machine.Start();
	FConsole Console(Machine);
	// The map's controller and pawn have an Echo command as well, so the value reaching the game
	// instance proves that it is searched first.
	EXPECT_TRUE(Console.Exec("Echo 5"));
	EXPECT_THAT(Cast<UConsoleTestGameInstance>(Machine.GetGameInstance())->Echoed, ElementsAre(5));
}

TEST(ConsoleTargets, KeysNeedALocalPlayer)
{
	FMachineSettings Settings;
	Settings.DefaultMap = "/Game/Maps/InputTestMap";
	Settings.bHasLocalPlayer = false;
	FMachine Machine(Settings);
	Machine.Start();
	FConsole Console(Machine);
	// M is a valid key and the command is well formed, so the missing local player is what makes
	// it fail.
	EXPECT_FALSE(Console.Exec("key press M"));
	EXPECT_TRUE(Machine.GetLog().Contains("no local player"));
}
