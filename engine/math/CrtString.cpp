/*
 * Reads a decimal integer from the start of a text, after blanks and one optional sign, and stops
 * at the first other character. Null text or text without digits gives 0, and values beyond int32
 * end at its limits.
 */
#include "engine/math/CrtString.h"

#include <limits>

namespace
{
bool IsBlank(TCHAR C)
{
	return C == ' ' || C == '\t' || C == '\n' || C == '\v' || C == '\f' || C == '\r';
}

bool IsDigit(TCHAR C)
{
	return C >= '0' && C <= '9';
}
} // namespace

int32 _wtoi(const TCHAR* Text)
{
	if (Text == nullptr)
	{
		return 0;
	}
	while (IsBlank(*Text))
	{
		++Text;
	}
	const bool bNegative = *Text == '-';
	if (*Text == '-' || *Text == '+')
	{
		++Text;
	}
	// One past INT32_MAX is the magnitude of INT32_MIN; stop growing there so long inputs cannot overflow.
	const int64 Limit = int64(std::numeric_limits<int32>::max()) + 1;
	int64 Magnitude = 0;
	for (; IsDigit(*Text); ++Text)
	{
		Magnitude = Magnitude * 10 + (*Text - '0');
		if (Magnitude > Limit)
		{
			Magnitude = Limit;
		}
	}
	const int64 Value = bNegative ? -Magnitude : Magnitude;
	// Only the positive side can be out of range: "2147483648" becomes 2147483647, while
	// "-2147483648" fits exactly.
	if (Value > std::numeric_limits<int32>::max())
	{
		return std::numeric_limits<int32>::max();
	}
	return static_cast<int32>(Value);
}
