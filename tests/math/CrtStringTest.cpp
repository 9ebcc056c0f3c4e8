/*
 * Runs _wtoi over a table of texts, and over null on its own, to fix how it skips white space,
 * reads one sign, stops at the first non-digit and saturates.
 */
#include "ParamName.h"

#include "engine/math/CrtString.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

struct FAtoiCase
{
	const char* Text;
	int32 Expected;
	friend void PrintTo(const FAtoiCase& Case, std::ostream* Out)
	{
		*Out << ::testing::PrintToString(std::string(Case.Text));
	}
};

class Wtoi : public ::testing::TestWithParam<FAtoiCase>
{
};

TEST_P(Wtoi, ReadsLeadingInteger)
{
	EXPECT_EQ(_wtoi(GetParam().Text), GetParam().Expected);
}

constexpr int32 MaxInt = std::numeric_limits<int32>::max();
constexpr int32 MinInt = std::numeric_limits<int32>::min();

// A sign must be followed directly by a digit, so "--1" and "- 1" read as 0. Values past either
// limit stick there: "2147483648" gives MaxInt.
INSTANTIATE_TEST_SUITE_P(Cases, Wtoi,
	::testing::Values(FAtoiCase{"  12", 12}, FAtoiCase{"-7", -7}, FAtoiCase{"+3", 3}, FAtoiCase{"3.9", 3},
		FAtoiCase{"4:5", 4}, FAtoiCase{"", 0}, FAtoiCase{"abc", 0}, FAtoiCase{" \t 8", 8},
		FAtoiCase{"\n\v\f\r-15x", -15}, FAtoiCase{"--1", 0}, FAtoiCase{"+-1", 0}, FAtoiCase{"- 1", 0},
		FAtoiCase{"0042", 42}, FAtoiCase{"2147483647", MaxInt}, FAtoiCase{"2147483648", MaxInt},
		FAtoiCase{"-2147483648", MinInt}, FAtoiCase{"-2147483649", MinInt},
		FAtoiCase{"99999999999999999999999999999999999999", MaxInt},
		FAtoiCase{"-99999999999999999999999999999999999999", MinInt},
		FAtoiCase{"00000000000000000000000000000000000007", 7}),
	[](const auto& Info) { return ParamNameFromText(Info.param.Text); });

// Null stays out of the table because PrintTo builds a std::string from Text.
TEST(WtoiNull, ReadsZero)
{
	EXPECT_EQ(_wtoi(nullptr), 0);
}
