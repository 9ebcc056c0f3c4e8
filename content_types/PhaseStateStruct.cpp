/*
 * Describes the five phase images to the reflection system and fills them from the texture
 * registry. The default constructor uses the global registry, while the other takes one from the
 * caller, so that the same paths can be looked up elsewhere.
 */
#include "content_types/PhaseStateStruct.h"

#include "content_types/NativizedAssets.h"
#include "engine/object/ConvertedStructBuilder.h"
#include "engine/object/TextureAsset.h"

FPhaseStateStruct::FPhaseStateStruct() : FPhaseStateStruct(FTextureRegistry::Get()) {}

FPhaseStateStruct::FPhaseStateStruct(const FTextureRegistry& Textures)
	: Phase1(Textures.Find("/Game/Widgets/Assets/Timer/T_Circle_6_1.T_Circle_6_1"))
	, Phase2(Textures.Find("/Game/Widgets/Assets/Timer/T_Circle_6_2.T_Circle_6_2"))
	, Phase3(Textures.Find("/Game/Widgets/Assets/Timer/T_Circle_6_3.T_Circle_6_3"))
	, Phase4(Textures.Find("/Game/Widgets/Assets/Timer/T_Circle_6_4.T_Circle_6_4"))
	, Phase5(Textures.Find("/Game/Widgets/Assets/Timer/T_Circle_6_5.T_Circle_6_5"))
{
}

UScriptStruct* FPhaseStateStruct::StaticStruct()
{
	// Built or fetched on the first call, then the same pointer is returned.
	static UScriptStruct* const Struct = GetOrBuildConvertedStruct<FPhaseStateStruct>(PackageName, TypeName, true);
	return Struct;
}

void FPhaseStateStruct::DescribeStruct(TStructBuilder<FPhaseStateStruct>& Struct)
{
	constexpr uint64 Flags = CPF_Edit | CPF_BlueprintReadWrite;
	// These strings, not the C++ field names, are what reflection knows the fields by.
	Struct.Property("Phase1_2_5BDD726A41AD2845F00E4581DB07E5DD", &FPhaseStateStruct::Phase1, Flags)
		.Property("Phase2_4_846F224B422257D7E9CCA39825CA9D5E", &FPhaseStateStruct::Phase2, Flags)
		.Property("Phase3_6_82FBE9B544A0B281A3B4FCAD981614D1", &FPhaseStateStruct::Phase3, Flags)
		.Property("Phase4_8_BB3C76934189568AE1373BB9A20D90FB", &FPhaseStateStruct::Phase4, Flags)
		.Property("Phase5_10_3A4AA1294BFCB9FBF003F5806E9726F3", &FPhaseStateStruct::Phase5, Flags);
}

void FPhaseStateStruct::GetDependencies(TArray<FBlueprintDependencyData>& OutDependencies)
{
	// Entry 0 is the Texture2D class and 2 to 6 are the five circle textures. Entry 1, the loading
	// screen image, belongs to another struct.
	for (const int16 Index : {0, 2, 3, 4, 5, 6})
	{
		OutDependencies.Add(NativizedAssets::MakeTypeDependency(Index));
	}
}
