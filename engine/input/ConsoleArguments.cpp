/*
 * Splits console text into words and converts single words to values. NextWord and Rest move
 * Position forward, while IsEmpty only looks ahead. The reader holds a view, so the text must
 * outlive it. The parsers return no value unless the whole word fits.
 */
#include "engine/input/ConsoleArguments.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace
{
bool IsBlank(char C)
{
	return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// from_chars takes no '+'; one is allowed in front of a digit or a point.
const char* SkipPlus(const std::string& S)
{
	// A plus before anything else stays and makes from_chars fail, so "+-5" is refused rather than
	// read as -5. The cast is needed because isdigit is undefined for negative char values.
	return S.size() > 1 && S[0] == '+' && (std::isdigit(static_cast<unsigned char>(S[1])) || S[1] == '.') ? S.data() + 1
																										  : S.data();
}
}

void FConsoleArguments::SkipBlanks()
{
	while (Position < Text.size() && IsBlank(Text[Position]))
	{
		++Position;
	}
}

bool FConsoleArguments::IsEmpty() const
{
	for (size_t Index = Position; Index < Text.size(); ++Index)
	{
		if (!IsBlank(Text[Index]))
		{
			return false;
		}
	}
	return true;
}

std::optional<FString> FConsoleArguments::NextWord()
{
	SkipBlanks();
	if (Position >= Text.size())
	{
		return std::nullopt;
	}
	if (Text[Position] == '"')
	{
		const size_t Close = Text.find('"', Position + 1);
		if (Close == std::string_view::npos)
		{
			// Position stays on the opening quote, so IsEmpty still reports text left and callers
			// that check it refuse the line.
			bUnclosedQuote = true;
			return std::nullopt;
		}
		const FString Word(Text.substr(Position + 1, Close - Position - 1));
		// The closing quote ends the word even with no blank after it: "a b"c yields a b, then c.
		Position = Close + 1;
		return Word;
	}
	const size_t Start = Position;
	// A quote inside a word is an ordinary character here; only one at the start of a word groups
	// blanks.
	while (Position < Text.size() && !IsBlank(Text[Position]))
	{
		++Position;
	}
	return FString(Text.substr(Start, Position - Start));
}

FString FConsoleArguments::Rest()
{
	SkipBlanks();
	size_t End = Text.size();
	while (End > Position && IsBlank(Text[End - 1]))
	{
		--End;
	}
	const FString Result(Text.substr(Position, End - Position));
	Position = Text.size();
	return Result;
}

std::optional<int32> ParseInt32(const FString& Word)
{
	const std::string& S = Word.ToStdString();
	const char* Begin = SkipPlus(S);
	int32 Value = 0;
	const auto [End, Error] = std::from_chars(Begin, S.data() + S.size(), Value);
	// The end check refuses "12abc", where from_chars stops after 12; a number too large for int32
	// sets Error.
	if (S.empty() || Error != std::errc() || End != S.data() + S.size())
	{
		return std::nullopt;
	}
	return Value;
}

std::optional<float> ParseFiniteFloat(const FString& Word)
{
	const std::string& S = Word.ToStdString();
	const char* Begin = SkipPlus(S);
	float Value = 0.0f;
	const auto [End, Error] = std::from_chars(Begin, S.data() + S.size(), Value);
	// from_chars accepts "inf" and "nan", so isfinite has to turn them away.
	if (S.empty() || Error != std::errc() || End != S.data() + S.size() || !std::isfinite(Value))
	{
		return std::nullopt;
	}
	return Value;
}

std::optional<bool> ParseBool(const FString& Word)
{
	const FString Lower = Word.ToLower();
	if (Lower == "true" || Lower == "1" || Lower == "yes" || Lower == "on")
	{
		return true;
	}
	if (Lower == "false" || Lower == "0" || Lower == "no" || Lower == "off")
	{
		return false;
	}
	return std::nullopt;
}
