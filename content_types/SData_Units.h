#pragma once

#include "engine/core/Text.h"
#include "engine/object/ConvertedContentRegistry.h"
#include "engine/object/StructBuilder.h"

class FTextureRegistry;
class UTexture2D;

// What the HUD shows of a unit: icon, name, maintenance cost and hit points.
struct FSData_Units
{
	static constexpr const char* PackageName = "/Game/Widgets/Utility/Blueprints/SData_Units";
	static constexpr const char* TypeName = "SData_Units";
	static UScriptStruct* StaticStruct();
	static void DescribeStruct(TStructBuilder<FSData_Units>& Struct);
	static void GetDependencies(TArray<FBlueprintDependencyData>& OutDependencies);

	// The icon is the content's texture at its default path, or empty when the content has none there.
	FSData_Units();
	explicit FSData_Units(const FTextureRegistry& Textures);

	UTexture2D* Icon = nullptr;
	FText Unit_name;
	int32 maintance_cost = 0;
	float hitpoints = 0.0f;
};
