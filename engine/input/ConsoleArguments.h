#pragma once

#include "engine/core/String.h"

#include <optional>
#include <string_view>
#include <vector>

// Reads a console line's arguments one at a time: words split by blanks, "double quotes" keep blanks in one word.
class FConsoleArguments
{
public:
	explicit FConsoleArguments(std::string_view InText) : Text(InText) {}

	// The next word; none when the line is used up or a quote is not closed.
	std::optional<FString> NextWord();
	// Everything not read yet, without the blanks around it.
	FString Rest();
	bool IsEmpty() const;
	// The text not read yet, as it is.
	std::string_view Unread() const { return Text.substr(Position); }
	bool HasUnclosedQuote() const { return bUnclosedQuote; }

private:
	void SkipBlanks();

	std::string_view Text;
	size_t Position = 0;
	bool bUnclosedQuote = false;
};

// Strict conversions of one word: the whole word must be the value.
std::optional<int32> ParseInt32(const FString& Word);
std::optional<float> ParseFiniteFloat(const FString& Word);
// true/false, 1/0, yes/no, on/off, any case.
std::optional<bool> ParseBool(const FString& Word);
