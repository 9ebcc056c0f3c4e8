#pragma once

#include "engine/world/collision/CollisionTypes.h"

#include <optional>
#include <string_view>

struct FCollisionProfileSettings
{
	ECollisionEnabled::Type Enabled = ECollisionEnabled::NoCollision;
	ECollisionChannel ObjectType = ECC_WorldStatic;
	FCollisionResponseContainer Responses;
};

// The engine's built-in profiles by name; empty for a name we do not know (the caller logs it).
std::optional<FCollisionProfileSettings> FindCollisionProfile(std::string_view Name);
