// The input settings file, our own format:
//
// {
//   "ActionMappings": [ { "Action": "LMB", "Key": "LeftMouseButton" }, ... ],
//   "AxisMappings":   [ { "Axis": "MoveForwardCam", "Key": "S", "Scale": -1.0 }, ... ]
// }
//
// Both arrays are optional. "Key" is an engine key name (see Keys.cpp), matched case-insensitively. "Scale" is a
// finite number and defaults to 1.0. Any other member is a mistake and is refused, as is any wrong type, unknown
// key or empty name: a half-read binding table would leave keys silently dead.

#include "engine/files/Json.h"
#include "engine/input/InputSettings.h"
#include "engine/input/Keys.h"

#include <cmath>

namespace
{
using FJson = nlohmann::json;

// Names an entry for error messages, counting from zero: the third action is "ActionMappings[2]".
FString Where(const char* ArrayName, size_t Index)
{
	return FString::Printf("%s[%d]", ArrayName, static_cast<int>(Index));
}

// Uses find because operator[] on a const JSON object has no defined result for a missing member.
// Absent, wrongly typed and empty values then share one test, and Out is written only on success.
bool ReadName(const FJson& Entry, const char* Member, FName& Out, FString& OutError)
{
	const auto It = Entry.find(Member);
	if (It == Entry.end() || !It->is_string() || It->get_ref<const std::string&>().empty())
	{
		OutError = FString::Printf("\"%s\" must be a non-empty string", Member);
		return false;
	}
	Out = FName(It->get_ref<const std::string&>().c_str());
	return true;
}

// Stores the key table's spelling, not the file's: "spacebar" becomes SpaceBar. An empty string
// fails the lookup like any unknown key, so it needs no test of its own, unlike in ReadName.
bool ReadKey(const FJson& Entry, FName& Out, FString& OutError)
{
	const auto It = Entry.find("Key");
	if (It == Entry.end() || !It->is_string())
	{
		OutError = "\"Key\" must be a string";
		return false;
	}
	const std::optional<FName> Key = FKeys::Find(FString(It->get_ref<const std::string&>()));
	if (!Key)
	{
		OutError = FString("unknown key \"") + FString(It->get_ref<const std::string&>()) + "\"";
		return false;
	}
	Out = *Key;
	return true;
}

bool ReadScale(const FJson& Entry, float& Out, FString& OutError)
{
	const auto It = Entry.find("Scale");
	if (It == Entry.end())
	{
		Out = 1.0f;
		return true;
	}
	// The type test must come first, as get<double>() throws on a value that is no number. The
	// bound of a million either way also keeps the narrowing to float below in range.
	if (!It->is_number() || !std::isfinite(It->get<double>()) || std::fabs(It->get<double>()) > 1.0e6)
	{
		OutError = "\"Scale\" must be a finite number";
		return false;
	}
	Out = static_cast<float>(It->get<double>());
	return true;
}

// Refuses the first member that is not listed. Member names are compared exactly, unlike key
// names, so "scale" is refused where "Scale" is allowed.
bool OnlyMembers(const FJson& Entry, std::initializer_list<const char*> Allowed, FString& OutError)
{
	for (const auto& Member : Entry.items())
	{
		bool bAllowed = false;
		for (const char* Name : Allowed)
		{
			bAllowed = bAllowed || Member.key() == Name;
		}
		if (!bAllowed)
		{
			OutError = FString("unexpected member \"") + FString(Member.key()) + "\"";
			return false;
		}
	}
	return true;
}

// The array member, or an empty one when it is absent; false when it is there but no array or too long.
bool FindArray(const FJson& Root, const char* Name, const FJson*& Out, FString& OutError)
{
	// Static because Out may still point at it after the return; a local array would be gone by
	// then.
	static const FJson Empty = FJson::array();
	const auto It = Root.find(Name);
	Out = It == Root.end() ? &Empty : &*It;
	if (!Out->is_array())
	{
		OutError = FString::Printf("\"%s\" must be an array", Name);
		return false;
	}
	// Tested before any entry is read, so an oversized array costs no further work. Exactly
	// MaxMappings entries still pass, and each of the two arrays has the full allowance.
	if (Out->size() > static_cast<size_t>(FInputSettings::MaxMappings))
	{
		OutError = FString::Printf("\"%s\" has more than %d entries", Name, FInputSettings::MaxMappings);
		return false;
	}
	return true;
}

// Adds the entries in file order and stops at the first bad one. Out then keeps the entries added
// so far, so the caller has to discard it on failure, as Parse does.
bool ReadActions(const FJson& Array, FInputSettings& Out, FString& OutError)
{
	for (size_t Index = 0; Index < Array.size(); ++Index)
	{
		const FJson& Entry = Array[Index];
		FName Action;
		FName Key;
		FString Error;
		// The order matters: is_object guards the member lookups behind it. It is also the one
		// test that leaves Error empty, which is how the message below tells an entry that is no
		// object from one with a bad member.
		if (!Entry.is_object() || !OnlyMembers(Entry, {"Action", "Key"}, Error) ||
			!ReadName(Entry, "Action", Action, Error) || !ReadKey(Entry, Key, Error))
		{
			OutError = Where("ActionMappings", Index) + ": " + (Error.IsEmpty() ? FString("must be an object") : Error);
			return false;
		}
		Out.AddActionMapping(Action, Key);
	}
	return true;
}

// Follows the same pattern as ReadActions, plus the optional Scale. Repeated axis names are kept
// as separate entries, so "S" at -1.0 and "W" at 1.0 can drive one axis.
bool ReadAxes(const FJson& Array, FInputSettings& Out, FString& OutError)
{
	for (size_t Index = 0; Index < Array.size(); ++Index)
	{
		const FJson& Entry = Array[Index];
		FName Axis;
		FName Key;
		float Scale = 1.0f;
		FString Error;
		if (!Entry.is_object() || !OnlyMembers(Entry, {"Axis", "Key", "Scale"}, Error) ||
			!ReadName(Entry, "Axis", Axis, Error) || !ReadKey(Entry, Key, Error) || !ReadScale(Entry, Scale, Error))
		{
			OutError = Where("AxisMappings", Index) + ": " + (Error.IsEmpty() ? FString("must be an object") : Error);
			return false;
		}
		Out.AddAxisMapping(Axis, Key, Scale);
	}
	return true;
}
}

std::optional<FInputSettings> FInputSettings::Parse(const FString& JsonText, FString& OutError)
{
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(JsonText);
	TSharedPtr<FJsonObject> Root;
	if (!FJsonSerializer::Deserialize(Reader, Root) || !Root)
	{
		OutError = Reader->GetErrorMessage().IsEmpty() ? FString("not a JSON object") : Reader->GetErrorMessage();
		return std::nullopt;
	}
	const FJson& Json = Root->GetJson();
	FString Error;
	const FJson* Actions = nullptr;
	const FJson* Axes = nullptr;
	FInputSettings Settings;
	// Evaluation stops at the first failure, so Actions and Axes have been set and checked by the
	// time they are dereferenced. Both arrays are checked for type and length before an entry of
	// either is read.
	if (!OnlyMembers(Json, {"ActionMappings", "AxisMappings"}, Error) ||
		!FindArray(Json, "ActionMappings", Actions, Error) || !FindArray(Json, "AxisMappings", Axes, Error) ||
		!ReadActions(*Actions, Settings, Error) || !ReadAxes(*Axes, Settings, Error))
	{
		OutError = Error;
		return std::nullopt;
	}
	return Settings;
}
