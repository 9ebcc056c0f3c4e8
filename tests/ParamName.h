#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// A case of a parameterised test may be named with letters, digits and underscores only. This spells out the rest of
// a printed value so that a case named after its value still reads as that value: "-2.5" becomes "Minus2_5", "  12"
// becomes "SpaceSpace12", "" becomes "Empty".
inline std::string ParamNameFromText(std::string_view Text)
{
	std::string Name;
	for (const char C : Text)
	{
		if (std::isalnum(static_cast<unsigned char>(C)))
		{
			Name += C;
			continue;
		}
		switch (C)
		{
		case '"': break;
		case '.': Name += '_'; break;
		case '-': Name += "Minus"; break;
		case '+': Name += "Plus"; break;
		case ':': Name += "Colon"; break;
		case ' ': Name += "Space"; break;
		case '\t': Name += "Tab"; break;
		case '\n': Name += "Newline"; break;
		case '\v': Name += "VerticalTab"; break;
		case '\f': Name += "FormFeed"; break;
		case '\r': Name += "Return"; break;
		default:
		{
			constexpr char Hex[] = "0123456789ABCDEF";
			const unsigned char Byte = static_cast<unsigned char>(C);
			Name += "_x";
			Name += Hex[Byte >> 4];
			Name += Hex[Byte & 15];
			Name += '_';
		}
		}
	}
	return Name.empty() ? "Empty" : Name;
}

// Names each case after its parameter as the parameter's PrintTo prints it.
struct FPrintedParamName
{
	template <class T>
	std::string operator()(const testing::TestParamInfo<T>& Info) const
	{
		return ParamNameFromText(testing::PrintToString(Info.param));
	}
};
