/*
 * Searches, slices, splits and rewrites strings on top of std::string. These methods leave the
 * string they are called on as it is and hand back new strings or fill the caller's outputs.
 * Positions and counts are bytes, and the slicing methods clamp theirs to the string instead of
 * failing.
 */
#include "engine/core/String.h"

#include <algorithm>
#include <cctype>

FString FString::SanitizeFloat(double Value)
{
	std::string Out = std::to_string(Value);
	// std::to_string gives six decimals, and the zeros are cut down to one after the point: 1.5
	// goes from "1.500000" to "1.5", and 2 stops at "2.0".
	while (Out.size() > 1 && Out.back() == '0' && Out[Out.size() - 2] != '.')
	{
		Out.pop_back();
	}
	return FString(std::move(Out));
}

int32 FString::Find(const FString& Sub, int32 StartPosition) const
{
	const size_t Pos = Data.find(Sub.Data, static_cast<size_t>(std::max(0, StartPosition)));
	return Pos == std::string::npos ? INDEX_NONE : static_cast<int32>(Pos);
}

FString FString::Left(int32 Count) const
{
	return FString(Data.substr(0, static_cast<size_t>(std::clamp(Count, 0, Len()))));
}

FString FString::Mid(int32 Start, int32 Count) const
{
	const int32 From = std::clamp(Start, 0, Len());
	// Count is clamped to what is left after From, so the default INT32_MAX never enters a sum:
	// Mid(3) of "abcde" has 2 bytes available and gives "de".
	const int32 Available = Len() - From;
	return FString(Data.substr(static_cast<size_t>(From), static_cast<size_t>(std::clamp(Count, 0, Available))));
}

FString FString::Right(int32 Count) const
{
	const int32 N = std::clamp(Count, 0, Len());
	return FString(Data.substr(Data.size() - static_cast<size_t>(N)));
}

bool FString::Split(const FString& Separator, FString* LeftPart, FString* RightPart) const
{
	const size_t Pos = Data.find(Separator.Data);
	if (Pos == std::string::npos)
	{
		return false;
	}
	if (LeftPart)
	{
		*LeftPart = FString(Data.substr(0, Pos));
	}
	if (RightPart)
	{
		*RightPart = FString(Data.substr(Pos + Separator.Data.size()));
	}
	return true;
}

int32 FString::ParseIntoArray(std::vector<FString>& Out, const FString& Separator, bool bCullEmpty) const
{
	Out.clear();
	// An empty separator matches everywhere without moving Start, so the loop below would never
	// end; the whole string becomes the one piece instead.
	if (Separator.IsEmpty())
	{
		if (!(bCullEmpty && Data.empty()))
		{
			Out.push_back(*this);
		}
		return static_cast<int32>(Out.size());
	}
	size_t Start = 0;
	while (true)
	{
		const size_t Pos = Data.find(Separator.Data, Start);
		const std::string Piece = Data.substr(Start, Pos == std::string::npos ? std::string::npos : Pos - Start);
		// "a,,b" gives two pieces when culling and three otherwise.
		if (!(bCullEmpty && Piece.empty()))
		{
			Out.emplace_back(Piece);
		}
		if (Pos == std::string::npos)
		{
			break;
		}
		Start = Pos + Separator.Data.size();
	}
	return static_cast<int32>(Out.size());
}

FString FString::TrimStartAndEnd() const
{
	const auto IsSpace = [](unsigned char C) { return std::isspace(C) != 0; };
	auto First = std::find_if_not(Data.begin(), Data.end(), IsSpace);
	auto Last = std::find_if_not(Data.rbegin(), Data.rend(), IsSpace).base();
	// For all-blank text First is the end and Last the beginning, so the test yields an empty
	// string.
	return First < Last ? FString(std::string(First, Last)) : FString();
}

FString FString::ToLower() const
{
	std::string Out = Data;
	std::transform(
		Out.begin(), Out.end(), Out.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
	return FString(std::move(Out));
}

FString FString::Replace(const FString& From, const FString& To) const
{
	if (From.IsEmpty())
	{
		return *this;
	}
	std::string Out;
	size_t Start = 0;
	for (size_t Pos = Data.find(From.Data); Pos != std::string::npos; Pos = Data.find(From.Data, Start))
	{
		Out.append(Data, Start, Pos - Start).append(To.Data);
		// The search goes on in the source after the match, so inserted text is not searched
		// again: "aaa" with "aa" replaced by "b" gives "ba".
		Start = Pos + From.Data.size();
	}
	Out.append(Data, Start);
	return FString(std::move(Out));
}
