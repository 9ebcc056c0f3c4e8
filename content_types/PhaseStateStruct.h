#pragma once

#include "engine/object/ConvertedContentRegistry.h"
#include "engine/object/StructBuilder.h"

class FTextureRegistry;
class UTexture2D;

// The five images of the HUD's phase timer, one per phase.
struct FPhaseStateStruct
{
	static constexpr const char* PackageName = "/Game/Widgets/Utility/Blueprints/PhaseStateStruct";
	static constexpr const char* TypeName = "PhaseStateStruct";
	static UScriptStruct* StaticStruct();
	static void DescribeStruct(TStructBuilder<FPhaseStateStruct>& Struct);
	static void GetDependencies(TArray<FBlueprintDependencyData>& OutDependencies);

	// Each image is the content's texture at its default path, or empty when the content has none there.
	FPhaseStateStruct();
	explicit FPhaseStateStruct(const FTextureRegistry& Textures);

	UTexture2D* Phase1 = nullptr;
	UTexture2D* Phase2 = nullptr;
	UTexture2D* Phase3 = nullptr;
	UTexture2D* Phase4 = nullptr;
	UTexture2D* Phase5 = nullptr;
};
