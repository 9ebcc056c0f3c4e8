/*
 * Checks how a console line is cut into words and how single words become numbers or booleans. The
 * reader is consumed from left to right, and an empty optional stands for a missing or unusable
 * value.
 */
#include "engine/input/ConsoleArguments.h"

#include <gtest/gtest.h>

TEST(ConsoleArguments, WordsSplitOnBlanksAndQuotesKeepThemTogether)
{
	FConsoleArguments Args("  one \"two words\"\tthree  ");
	EXPECT_EQ(Args.NextWord(), FString("one"));
	EXPECT_EQ(Args.NextWord(), FString("two words"));
	// Rest drops the blanks around the remaining text and uses it up, so the reader is empty
	// afterwards.
	EXPECT_EQ(Args.Rest(), FString("three"));
	EXPECT_TRUE(Args.IsEmpty());
	EXPECT_EQ(Args.NextWord(), std::nullopt);
}

TEST(ConsoleArguments, AnUnclosedQuoteGivesNoWord)
{
	FConsoleArguments Args("\"never closed");
	EXPECT_EQ(Args.NextWord(), std::nullopt);
	// The flag tells an open quote apart from the plain end of the line, as both give no word.
	EXPECT_TRUE(Args.HasUnclosedQuote());
}

TEST(ConsoleArguments, NumbersMustBeTheWholeWord)
{
	struct FCase
	{
		const char* Word;
		std::optional<int32> Int;
		std::optional<float> Float;
	};
	// 2147483648 is one above the int32 maximum, so it fails as an integer yet works as a float.
	// 1e39 is beyond the float maximum of about 3.4e38.
	const FCase Cases[] = {
		{"42", 42, 42.0f},
		{"+7", 7, 7.0f},
		{"-2147483648", INT32_MIN, -2147483648.0f},
		{"2147483648", std::nullopt, 2147483648.0f},
		{"1.5", std::nullopt, 1.5f},
		{"+-1", std::nullopt, std::nullopt},
		{"12abc", std::nullopt, std::nullopt},
		{"", std::nullopt, std::nullopt},
		{"inf", std::nullopt, std::nullopt},
		{"1e39", std::nullopt, std::nullopt},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(ParseInt32(Case.Word), Case.Int) << Case.Word;
		EXPECT_EQ(ParseFiniteFloat(Case.Word), Case.Float) << Case.Word;
	}
}

TEST(ConsoleArguments, BooleansTakeTheUsualSpellings)
{
	for (const char* Word : {"true", "TRUE", "1", "yes", "On"})
	{
		EXPECT_EQ(ParseBool(Word), true) << Word;
	}
	for (const char* Word : {"false", "0", "no", "OFF"})
	{
		EXPECT_EQ(ParseBool(Word), false) << Word;
	}
	EXPECT_EQ(ParseBool("2"), std::nullopt);
	EXPECT_EQ(ParseBool(""), std::nullopt);
}
