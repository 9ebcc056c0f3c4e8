/*
 * Gives the five phase names their default texts and describes them to the reflection system.
 * Making an FStateName parses all five literals, and HudText::PhaseName does so on each call to
 * pick one of them.
 */
#include "content_types/StateName.h"

#include "content_types/NativizedAssets.h"
#include "engine/object/ConvertedStructBuilder.h"

using NativizedAssets::TextFromLiteral;

// The literals share one namespace and differ in key. One that does not read leaves its name empty
// and does not disturb the others.
FStateName::FStateName()
	: Phase1Name(TextFromLiteral(
		  R"(NSLOCTEXT("[C4963E53425A3533602108A860B01965]", "285885B34D43B7A365ABD58CD232A1E7", "Administration"))"))
	, Phase2Name(TextFromLiteral(
		  R"(NSLOCTEXT("[C4963E53425A3533602108A860B01965]", "46E1070A40B87584F4ADB7A202DFBF78", "Destruction"))"))
	, Phase3Name(TextFromLiteral(
		  R"(NSLOCTEXT("[C4963E53425A3533602108A860B01965]", "54F1C62B4D544189794EAAA66AA9C87B", "Move"))"))
	, Phase4Name(TextFromLiteral(
		  R"(NSLOCTEXT("[C4963E53425A3533602108A860B01965]", "6C99366343A7E1819F26F2BEB737A633", "Construct"))"))
	, Phase5Name(TextFromLiteral(
		  R"(NSLOCTEXT("[C4963E53425A3533602108A860B01965]", "606F07CB41A845161DD07D9A24644890", "Discover"))"))
{
}

UScriptStruct* FStateName::StaticStruct()
{
	// The struct is built on the first call and shared from then on.
	static UScriptStruct* const Struct = GetOrBuildConvertedStruct<FStateName>(PackageName, TypeName, false);
	return Struct;
}

void FStateName::DescribeStruct(TStructBuilder<FStateName>& Struct)
{
	constexpr uint64 Flags = CPF_Edit | CPF_BlueprintReadWrite;
	Struct.Property("Phase1Name_2_E51F755448FDFB111AF93CA477F1AF97", &FStateName::Phase1Name, Flags)
		.Property("Phase2Name_5_9196B2EE4FFFD7ABDF8FF493EC8E5EFC", &FStateName::Phase2Name, Flags)
		.Property("Phase3Name_6_98C62E0C4C6C867CD20D8BBAEE367B95", &FStateName::Phase3Name, Flags)
		.Property("Phase4Name_8_5CD811D94F9193B5C3BAA58E9CDA800F", &FStateName::Phase4Name, Flags)
		.Property("Phase5Name_10_E55EAF3042F18E3411132FA14412EAAD", &FStateName::Phase5Name, Flags);
}

// Empty because the fields are texts, which refer to no entry of the object table.
void FStateName::GetDependencies(TArray<FBlueprintDependencyData>& OutDependencies) {}
