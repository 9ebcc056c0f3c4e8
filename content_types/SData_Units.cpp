/*
 * Describes a unit's display data to the reflection system and gives it defaults: the loading
 * screen image as icon and a placeholder name read from a text literal. Cost and hit points keep
 * the zeros set in the header.
 */
#include "content_types/SData_Units.h"

#include "content_types/NativizedAssets.h"
#include "engine/object/ConvertedStructBuilder.h"
#include "engine/object/TextureAsset.h"

FSData_Units::FSData_Units() : FSData_Units(FTextureRegistry::Get()) {}

FSData_Units::FSData_Units(const FTextureRegistry& Textures)
	: Icon(Textures.Find("/Game/Art/LoadingScreen/LadebildschirmImage.LadebildschirmImage"))
	, Unit_name(NativizedAssets::TextFromLiteral(
		  R"(NSLOCTEXT("[F52B1D8D4DF94988485B8BBC2DDC4F65]", "4E6E7DF14F72043C19937894ED78E295", "Unit_name"))"))
{
}

UScriptStruct* FSData_Units::StaticStruct()
{
	// The last argument is false here, and must stay equal to the flag used when the struct is
	// registered at load.
	static UScriptStruct* const Struct = GetOrBuildConvertedStruct<FSData_Units>(PackageName, TypeName, false);
	return Struct;
}

void FSData_Units::DescribeStruct(TStructBuilder<FSData_Units>& Struct)
{
	constexpr uint64 Flags = CPF_Edit | CPF_BlueprintReadWrite;
	Struct.Property("Icon_17_7B07EA564A2236822C723C90FB66580F", &FSData_Units::Icon, Flags)
		.Property("Unit_name_18_104E7447434C714CD45224BADEF7D37A", &FSData_Units::Unit_name, Flags)
		.Property("maintance_cost_21_780C19ED40728225B34BB3A760D0CCE3", &FSData_Units::maintance_cost, Flags)
		.Property("hitpoints_22_2087D3A04412356E639C0A9100A8B79B", &FSData_Units::hitpoints, Flags);
}

void FSData_Units::GetDependencies(TArray<FBlueprintDependencyData>& OutDependencies)
{
	// Entry 0 is the Texture2D class and entry 1 the icon's image; reordering the shared table
	// would break both.
	OutDependencies.Add(NativizedAssets::MakeTypeDependency(0));
	OutDependencies.Add(NativizedAssets::MakeTypeDependency(1));
}
