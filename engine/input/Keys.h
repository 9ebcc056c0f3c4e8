#pragma once

#include "engine/core/Name.h"
#include "engine/core/String.h"

#include <optional>

// The keys a player can use, by their engine names ("SpaceBar", "LeftMouseButton", "MouseX").
struct FKeys
{
	// The key's canonical name, matching case-insensitively; none for a name that is no key. Unknown names never
	// become names of their own, so arbitrary input cannot grow the name table.
	static std::optional<FName> Find(const FString& KeyName);
	// Keys that report movement per frame instead of being up or down.
	static bool IsMouseAxis(FName Key);

	static FName MouseX();
	static FName MouseY();
};
