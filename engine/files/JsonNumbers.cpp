/*
 * Converts a JSON number to an integer or floating-point type in two steps: into the widest type
 * first, then through a range check, with the output written last.
 */
#include "engine/files/JsonNumbers.h"

#include <cmath>
#include <limits>

namespace
{
bool ToInt64(const nlohmann::json& Value, int64& Out)
{
	// Must come before the signed test, which nlohmann also answers with true for unsigned values;
	// 2^63 read as int64 would turn negative.
	if (Value.is_number_unsigned())
	{
		const uint64 Unsigned = Value.get<uint64>();
		if (Unsigned > static_cast<uint64>(std::numeric_limits<int64>::max()))
		{
			return false;
		}
		Out = static_cast<int64>(Unsigned);
		return true;
	}
	if (Value.is_number_integer())
	{
		Out = Value.get<int64>();
		return true;
	}
	if (!Value.is_number_float())
	{
		return false;
	}
	const double Number = Value.get<double>();
	// 2^63 is exact as a double; the range test comes before the cast, which would otherwise be undefined.
	constexpr double Limit = 9223372036854775808.0;
	// The negated form also rejects NaN, for which both comparisons are false.
	if (!(Number >= -Limit && Number < Limit) || std::trunc(Number) != Number)
	{
		return false;
	}
	Out = static_cast<int64>(Number);
	return true;
}
}

bool JsonNumberToInteger(const nlohmann::json& Value, int64 Min, int64 Max, int64& Out)
{
	int64 Number = 0;
	if (!ToInt64(Value, Number) || Number < Min || Number > Max)
	{
		return false;
	}
	Out = Number;
	return true;
}

bool JsonNumberToDouble(const nlohmann::json& Value, double& Out)
{
	if (!Value.is_number())
	{
		return false;
	}
	const double Number = Value.get<double>();
	if (!std::isfinite(Number))
	{
		return false;
	}
	Out = Number;
	return true;
}

bool JsonNumberToFloat(const nlohmann::json& Value, float& Out)
{
	double Number = 0.0;
	if (!JsonNumberToDouble(Value, Number))
	{
		return false;
	}
	// 1e39 is finite as a double but becomes infinity here, hence the second test.
	const float Narrowed = static_cast<float>(Number);
	if (!std::isfinite(Narrowed))
	{
		return false;
	}
	Out = Narrowed;
	return true;
}
