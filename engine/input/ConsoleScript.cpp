/*
 * Turns script text into a list of steps, each a command or a wait, and plays them against a
 * console as game time passes. LoadFromFile reads the text and hands it to Parse, which rejects
 * the whole script at the first bad line. Tick then walks the steps with a cursor that only moves
 * forward, so a script plays once.
 */
#include "engine/input/ConsoleScript.h"

#include "engine/core/LogContext.h"
#include "engine/files/FileHelper.h"
#include "engine/input/Console.h"
#include "engine/input/ConsoleArguments.h"

namespace
{
// Takes the words by value, so looking at the first one leaves the caller's position alone; Parse
// therefore has to step over "wait" itself.
bool IsWait(FConsoleArguments Words)
{
	const std::optional<FString> First = Words.NextWord();
	return First && First->ToLower() == "wait";
}
}

std::optional<FConsoleScript> FConsoleScript::Parse(const FString& Text, FString& OutError)
{
	FConsoleScript Script;
	std::vector<FString> Lines;
	Text.ParseIntoArray(Lines, "\n", false);
	for (size_t Index = 0; Index < Lines.size(); ++Index)
	{
		const FString Line = Lines[Index].TrimStartAndEnd();
		const FString Where = FString::Printf("line %d", static_cast<int>(Index + 1));
		if (Line.IsEmpty() || Line.StartsWith("#"))
		{
			continue;
		}
		if (static_cast<size_t>(Line.Len()) > FConsole::MaxLineLength)
		{
			OutError = Where + ": longer than the console takes";
			return std::nullopt;
		}
		FConsoleArguments Words(Line.ToStdString());
		if (!IsWait(Words))
		{
			Script.Steps.push_back(FStep{Line, 0.0f});
			continue;
		}
		Words.NextWord();
		const std::optional<FString> Seconds = Words.NextWord();
		const std::optional<float> Value = Seconds ? ParseFiniteFloat(*Seconds) : std::nullopt;
		if (!Value || *Value < 0.0f || *Value > MaxWaitSeconds || !Words.IsEmpty())
		{
			OutError = Where + ": usage: wait <seconds>, from 0 to a day";
			return std::nullopt;
		}
		Script.Steps.push_back(FStep{FString(), *Value});
	}
	return Script;
}

std::optional<FConsoleScript> FConsoleScript::LoadFromFile(const FString& Path)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		FLogContext::Current().Error("console script {} could not be read", Path);
		return std::nullopt;
	}
	FString Error;
	std::optional<FConsoleScript> Script = Parse(Text, Error);
	if (!Script)
	{
		FLogContext::Current().Error("console script {}: {}", Path, Error);
	}
	return Script;
}

void FConsoleScript::Tick(float DeltaSeconds, FConsole& Console)
{
	// The overshoot carries over: with 0.2 left and a delta of 0.5 this falls to -0.3, and a
	// following wait of 1 then leaves 0.7, so waits do not stretch with the frame length.
	WaitLeft -= DeltaSeconds;
	while (WaitLeft <= 0.0f && Next < Steps.size())
	{
		const FStep& Step = Steps[Next++];
		if (Step.Command.IsEmpty())
		{
			WaitLeft += Step.WaitSeconds;
		}
		else
		{
			Console.Exec(Step.Command.ToStdString());
		}
	}
	if (Next >= Steps.size())
	{
		// A finished script would otherwise go on piling up negative time with each tick.
		WaitLeft = 0.0f;
	}
}
