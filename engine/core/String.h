/*
 * Wraps one std::string, which every method reads or changes. The constructors are implicit, so
 * literals, standard strings and views can be passed where an FString is expected. Searches and
 * slices return results by value, while += and Empty change the string in place. Comparison and
 * hashing both work on the raw bytes, so case counts and equal strings hash alike.
 */
#pragma once

#include "engine/core/CoreTypes.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The engine's string: UTF-8 text with the engine's member names. `*Str` yields a C string, as on the original platform.
class FString
{
public:
	FString() = default;
	// A null pointer becomes the empty string, since std::string cannot be built from null.
	FString(const char* Text) : Data(Text ? Text : "") {}
	FString(std::string Text) : Data(std::move(Text)) {}
	FString(std::string_view Text) : Data(Text) {}

	// The arguments go straight into C varargs, so each must be of a type the format can name:
	// pass *Str for a string, not the FString.
	template <class... TArgs>
	static FString Printf(const char* Format, TArgs... Args)
	{
		// The first call only measures. A negative result means a formatting error and gives an
		// empty string, just as a zero length does.
		const int Size = std::snprintf(nullptr, 0, Format, Args...);
		if (Size <= 0)
		{
			return FString();
		}
		std::string Out(static_cast<size_t>(Size), '\0');
		// The extra byte is for the terminator, which lands on the one std::string already keeps:
		// "%d" with 42 measures 2 and writes with a limit of 3.
		std::snprintf(Out.data(), Out.size() + 1, Format, Args...);
		return FString(std::move(Out));
	}
	static FString FromInt(int32 Value) { return FString(std::to_string(Value)); }
	static FString SanitizeFloat(double Value);

	// The pointer holds only until the string is changed or destroyed.
	const char* operator*() const { return Data.c_str(); }
	const std::string& ToStdString() const { return Data; }
	// Counts bytes, not characters: "é" in UTF-8 has length 2.
	int32 Len() const { return static_cast<int32>(Data.size()); }
	bool IsEmpty() const { return Data.empty(); }
	void Empty() { Data.clear(); }

	FString& operator+=(const FString& Other)
	{
		Data += Other.Data;
		return *this;
	}
	FString& operator+=(const char* Other)
	{
		Data += Other;
		return *this;
	}
	FString& operator+=(char Other)
	{
		Data += Other;
		return *this;
	}
	friend FString operator+(FString A, const FString& B)
	{
		A += B;
		return A;
	}
	friend FString operator+(FString A, const char* B)
	{
		A += B;
		return A;
	}
	friend FString operator+(const char* A, const FString& B) { return FString(A) += B; }

	friend bool operator==(const FString& A, const FString& B) { return A.Data == B.Data; }
	friend bool operator==(const FString& A, const char* B) { return A.Data == B; }
	friend auto operator<=>(const FString& A, const FString& B) { return A.Data <=> B.Data; }

	bool Equals(const FString& Other) const { return Data == Other.Data; }
	bool Contains(const FString& Sub) const { return Data.find(Sub.Data) != std::string::npos; }
	bool StartsWith(const FString& Prefix) const { return Data.starts_with(Prefix.Data); }
	bool EndsWith(const FString& Suffix) const { return Data.ends_with(Suffix.Data); }
	// Returns INDEX_NONE when Sub is absent; a negative StartPosition searches from the beginning.
	int32 Find(const FString& Sub, int32 StartPosition = 0) const;
	FString Left(int32 Count) const;
	FString Mid(int32 Start, int32 Count = INT32_MAX) const;
	FString Right(int32 Count) const;
	// Splits at the first occurrence of Separator; false (outputs untouched) when it is absent.
	bool Split(const FString& Separator, FString* LeftPart, FString* RightPart) const;
	// Replaces what Out held and returns the number of pieces now in it.
	int32 ParseIntoArray(std::vector<FString>& Out, const FString& Separator, bool bCullEmpty = true) const;
	FString TrimStartAndEnd() const;
	FString ToLower() const;
	FString Replace(const FString& From, const FString& To) const;

	friend std::ostream& operator<<(std::ostream& Out, const FString& S) { return Out << S.Data; }

private:
	std::string Data;
};

template <>
struct std::hash<FString>
{
	size_t operator()(const FString& S) const noexcept { return std::hash<std::string>()(S.ToStdString()); }
};
