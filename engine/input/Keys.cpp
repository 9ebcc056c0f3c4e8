/*
 * Keeps the fixed table of key names and maps user spelling onto it. Find compares the input with
 * the entries ignoring case and builds the FName from the table's own text. MouseX and MouseY
 * supply the two names that IsMouseAxis treats as movement.
 */
#include "engine/input/Keys.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace
{
// clang-format off
constexpr std::string_view KeyNames[] = {
	"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
	"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine",
	"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
	"SpaceBar", "Enter", "Escape", "Tab", "BackSpace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
	"Left", "Right", "Up", "Down", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
	"CapsLock", "Tilde", "Comma", "Period", "Slash", "Semicolon", "Apostrophe", "LeftBracket", "RightBracket",
	"Backslash", "Hyphen", "Equals", "Pause",
	"LeftMouseButton", "RightMouseButton", "MiddleMouseButton", "ThumbMouseButton", "ThumbMouseButton2",
	"MouseScrollUp", "MouseScrollDown", "MouseX", "MouseY",
};
// clang-format on

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
	// The sizes are compared first because this form of std::equal reads as many characters from B
	// as A has. The casts are needed because std::tolower is undefined for negative char values
	// other than EOF.
	return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
		return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
	});
}
}

FName FKeys::MouseX()
{
	// Built on the first call and reused, so later calls do not construct the name again.
	static const FName Name("MouseX");
	return Name;
}

FName FKeys::MouseY()
{
	static const FName Name("MouseY");
	return Name;
}

std::optional<FName> FKeys::Find(const FString& KeyName)
{
	for (const std::string_view Known : KeyNames)
	{
		if (EqualsIgnoreCase(Known, KeyName.ToStdString()))
		{
			return FName(std::string(Known).c_str());
		}
	}
	return std::nullopt;
}

bool FKeys::IsMouseAxis(FName Key)
{
	return Key == MouseX() || Key == MouseY();
}
