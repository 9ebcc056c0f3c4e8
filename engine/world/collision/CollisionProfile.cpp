/*
 * Turns a profile name into collision settings by a linear search of a small constant table.
 */
#include "engine/world/collision/CollisionProfile.h"

#include <array>

namespace
{
struct FProfileRow
{
	// Views a string literal, which lives as long as the program.
	std::string_view Name;
	ECollisionEnabled::Type Enabled;
	ECollisionChannel ObjectType;
	ECollisionResponse AllChannels;
};

constexpr std::array<FProfileRow, 5> BuiltInProfiles = {{
	{"NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore},
	{"BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block},
	{"BlockAllDynamic", ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block},
	{"OverlapAll", ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap},
	{"OverlapAllDynamic", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap},
}};
}

// Names must match exactly, case included: "blockall" finds nothing. The row's single response is
// what the whole response container is built from.
std::optional<FCollisionProfileSettings> FindCollisionProfile(std::string_view Name)
{
	for (const FProfileRow& Row : BuiltInProfiles)
	{
		if (Row.Name == Name)
		{
			return FCollisionProfileSettings{Row.Enabled, Row.ObjectType, FCollisionResponseContainer(Row.AllChannels)};
		}
	}
	return std::nullopt;
}
