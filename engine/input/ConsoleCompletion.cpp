/*
 * Suggests endings for the word being typed before the cursor. SplitWords separates finished words
 * from the unfinished one; the finished words choose the candidates, either command names or a
 * function's own completions, and the unfinished one filters them. The result is sorted and free
 * of duplicates.
 */
#include "engine/input/ConsoleCompletion.h"

#include "engine/input/ConsoleCommands.h"
#include "engine/object/Function.h"

#include <algorithm>

namespace
{
std::vector<std::string> SplitWords(std::string_view Line, std::string& OutPartial)
{
	std::vector<std::string> Words;
	std::string Word;
	for (char C : Line)
	{
		if (C == ' ' || C == '\t')
		{
			if (!Word.empty())
			{
				Words.push_back(std::move(Word));
				// A moved-from string has no specified content, so it is cleared before the next
				// word is gathered.
				Word.clear();
			}
			continue;
		}
		Word += C;
	}
	// After a trailing blank this is empty: "help " gives the word help and an empty partial,
	// while "he" gives no words and the partial he.
	OutPartial = Word;
	return Words;
}

bool StartsWithNoCase(const FString& Text, const std::string& Prefix)
{
	return Text.ToLower().StartsWith(FString(Prefix).ToLower());
}
}

std::vector<FString> CompleteConsoleLine(FMachine& Machine, std::string_view LineBeforeCursor)
{
	std::string Partial;
	const std::vector<std::string> Words = SplitWords(LineBeforeCursor, Partial);
	const std::vector<FConsoleCommandInfo> Commands = ListConsoleCommands(Machine);
	std::vector<FString> Candidates;
	// The first word and the argument of help are both command names, so they share one list.
	if (Words.empty() || (Words.size() == 1 && FString(Words[0]).ToLower() == "help"))
	{
		for (const FConsoleCommandInfo& Info : Commands)
		{
			Candidates.push_back(Info.Name);
		}
	}
	else
	{
		const FString Name = FString(Words[0]).ToLower();
		for (const FConsoleCommandInfo& Info : Commands)
		{
			if (Info.Name.ToLower() == Name && Info.Function && Info.Function->Completions)
			{
				TArray<FString> Typed;
				// Starts at 1 to leave out the command name; the callback gets finished arguments
				// only, without the partial word.
				for (size_t Index = 1; Index < Words.size(); ++Index)
				{
					Typed.Add(FString(Words[Index]));
				}
				for (const FString& Candidate : Info.Function->Completions(Info.Target, Typed))
				{
					Candidates.push_back(Candidate);
				}
			}
		}
	}
	std::erase_if(Candidates, [&](const FString& Candidate) { return !StartsWithNoCase(Candidate, Partial); });
	std::sort(Candidates.begin(), Candidates.end(),
		[](const FString& A, const FString& B) { return A.ToStdString() < B.ToStdString(); });
	// unique removes only neighbouring equals, so it depends on the sort above.
	Candidates.erase(std::unique(Candidates.begin(), Candidates.end()), Candidates.end());
	return Candidates;
}
