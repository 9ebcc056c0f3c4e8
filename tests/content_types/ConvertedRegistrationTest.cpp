/*
 * Checks how the converted structs are registered with the engine: names and paths, members,
 * dependencies and operations. ConvertedTypes is the shared table of expectations. The
 * parameterised tests run once for each of its rows, and the order test compares the registry's
 * lists with the whole table. The ObjectRefTable tests check the table that the dependency indexes
 * point into.
 */
#include "content_types/NativizedAssets.h"
#include "content_types/PhaseStateStruct.h"
#include "content_types/SData_Units.h"
#include "content_types/StateName.h"
#include "engine/object/TypeRegistry.h"

#include <gtest/gtest.h>

namespace
{
// One row of expectations for a converted struct.
struct FConvertedTypeCase
{
	const char* PackageName;
	const char* TypeName;
	// A function pointer, so filling the table does not build the type; that happens when a test
	// calls it.
	UScriptStruct* (*StaticStruct)();
	std::vector<FString> MemberNames;
	// Indexes into the object reference table, in the order the registry gives them.
	std::vector<int16> Dependencies;
	bool bHasHash;
	bool bHasDestructor;
	// Found by the test library through the argument's type, so failures show the type name
	// instead of the raw bytes of the row.
	friend void PrintTo(const FConvertedTypeCase& Case, std::ostream* Out) { *Out << Case.TypeName; }
};

// The order of the rows is the expected order of registration, so a new type must be put at its
// registered position. The dependencies follow from the members: PhaseStateStruct needs the
// texture class at 0 and the timers at 2 to 6, SData_Units the class and the loading screen at 1,
// and StateName, which holds texts, needs none.
std::vector<FConvertedTypeCase> ConvertedTypes()
{
	return {
		{"/Game/Widgets/Utility/Blueprints/PhaseStateStruct", "PhaseStateStruct", &FPhaseStateStruct::StaticStruct,
			{"Phase1_2_5BDD726A41AD2845F00E4581DB07E5DD", "Phase2_4_846F224B422257D7E9CCA39825CA9D5E",
				"Phase3_6_82FBE9B544A0B281A3B4FCAD981614D1", "Phase4_8_BB3C76934189568AE1373BB9A20D90FB",
				"Phase5_10_3A4AA1294BFCB9FBF003F5806E9726F3"},
			{0, 2, 3, 4, 5, 6}, true, false},
		{"/Game/Widgets/Utility/Blueprints/SData_Units", "SData_Units", &FSData_Units::StaticStruct,
			{"Icon_17_7B07EA564A2236822C723C90FB66580F", "Unit_name_18_104E7447434C714CD45224BADEF7D37A",
				"maintance_cost_21_780C19ED40728225B34BB3A760D0CCE3", "hitpoints_22_2087D3A04412356E639C0A9100A8B79B"},
			{0, 1}, false, true},
		{"/Game/Widgets/HUD/Blueprints/StateName", "StateName", &FStateName::StaticStruct,
			{"Phase1Name_2_E51F755448FDFB111AF93CA477F1AF97", "Phase2Name_5_9196B2EE4FFFD7ABDF8FF493EC8E5EFC",
				"Phase3Name_6_98C62E0C4C6C867CD20D8BBAEE367B95", "Phase4Name_8_5CD811D94F9193B5C3BAA58E9CDA800F",
				"Phase5Name_10_E55EAF3042F18E3411132FA14412EAAD"},
			{}, false, true},
	};
}

class ConvertedType : public testing::TestWithParam<FConvertedTypeCase>
{
};

// Joins package and type with a dot, so the StateName package path ends in StateName.StateName.
FString ObjectPathOf(const FConvertedTypeCase& Case)
{
	return FString(Case.PackageName) + "." + Case.TypeName;
}
}

// The type name becomes part of each test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ContentTypes, ConvertedType, testing::ValuesIn(ConvertedTypes()),
	[](const testing::TestParamInfo<FConvertedTypeCase>& Info) { return std::string(Info.param.TypeName); });

TEST_P(ConvertedType, IsFoundUnderItsContentPackageAndObjectPath)
{
	const FConvertedTypeCase& Case = GetParam();
	UScriptStruct* Struct = Case.StaticStruct();
	ASSERT_NE(Struct, nullptr);
	EXPECT_EQ(Struct->GetName(), Case.TypeName);
	EXPECT_EQ(Struct->GetPathName(), ObjectPathOf(Case));
	EXPECT_EQ(FTypeRegistry::Get().FindStruct(Case.PackageName, Case.TypeName), Struct);
	// Both registries must lead to the same object, whether asked by package and name or by object
	// path.
	EXPECT_EQ(FConvertedContentRegistry::Get().FindDynamicType(ObjectPathOf(Case)), Struct);
	EXPECT_EQ(Case.StaticStruct(), Struct) << "built once";
}

TEST_P(ConvertedType, RegistersItsMembersUnderTheirLongNamesEditableAndNotReplicated)
{
	const FConvertedTypeCase& Case = GetParam();
	std::vector<FString> Names;
	for (const FProperty* Property : Case.StaticStruct()->GetAllProperties())
	{
		Names.push_back(Property->GetFName().ToString());
		EXPECT_TRUE(Property->HasAnyFlags(CPF_Edit)) << Names.back();
		EXPECT_TRUE(Property->HasAnyFlags(CPF_BlueprintReadWrite)) << Names.back();
		// The flags are tested as one mask, so a single one of them is enough to fail.
		EXPECT_FALSE(Property->HasAnyFlags(CPF_Net | CPF_EditDefaultsOnly | CPF_BlueprintReadOnly)) << Names.back();
	}
	// Compares the order of the members as well as their full names.
	EXPECT_EQ(Names, Case.MemberNames);
}

TEST_P(ConvertedType, DependsOnItsTableEntriesCreatedBeforeItIsRead)
{
	const FConvertedTypeCase& Case = GetParam();
	TArray<FBlueprintDependencyData> Dependencies;
	ASSERT_TRUE(FConvertedContentRegistry::Get().GetDependencies(Case.PackageName, Dependencies));
	std::vector<int16> Indexes;
	for (const FBlueprintDependencyData& Dependency : Dependencies)
	{
		Indexes.push_back(Dependency.ObjectRefIndex);
		// Of the four class flags just the second may be set, and the CDO flags must all keep
		// their defaults.
		EXPECT_EQ(Dependency.ClassDependency, (FBlueprintDependencyType{false, true, false, false}));
		EXPECT_EQ(Dependency.CDODependency, FBlueprintDependencyType{});
	}
	EXPECT_EQ(Indexes, Case.Dependencies);
}

TEST_P(ConvertedType, GivesTheEngineItsOperations)
{
	const FConvertedTypeCase& Case = GetParam();
	const FConvertedStructOps* Ops = FConvertedContentRegistry::Get().FindStructOps(FName(Case.TypeName));
	ASSERT_NE(Ops, nullptr);
	// The registry's operations must work with the same size as the script struct, or stepping
	// through a run of elements would go astray.
	EXPECT_EQ(Ops->Size, Case.StaticStruct()->Size);
	EXPECT_EQ(Ops->HasHash(), Case.bHasHash);
	EXPECT_EQ(Case.StaticStruct()->HasHash(), Case.bHasHash);
	EXPECT_EQ(Ops->HasDestructor(), Case.bHasDestructor);
	EXPECT_NE(Ops->Construct, nullptr);
	EXPECT_NE(Ops->CopyRun, nullptr);
}

TEST(ConvertedRegistration, PackagesTypesAndOperationsAreRegisteredInOrder)
{
	const FConvertedContentRegistry& Registry = FConvertedContentRegistry::Get();
	std::vector<FString> ExpectedPackages, ExpectedPaths;
	std::vector<FName> ExpectedTypes;
	// All three expected lists are filled from the same rows, and comparing vectors checks the
	// order and the count too.
	for (const FConvertedTypeCase& Case : ConvertedTypes())
	{
		ExpectedPackages.push_back(Case.PackageName);
		ExpectedPaths.push_back(ObjectPathOf(Case));
		ExpectedTypes.push_back(FName(Case.TypeName));
	}
	EXPECT_EQ(Registry.GetConvertedPackages(), ExpectedPackages);

	std::vector<FString> PackageMapPackages;
	std::vector<FName> PackageMapTypes;
	for (const FConvertedPackageType& Entry : Registry.GetConvertedPackageTypes())
	{
		PackageMapPackages.push_back(Entry.PackageName.ToString());
		PackageMapTypes.push_back(Entry.TypeName);
	}
	EXPECT_EQ(PackageMapPackages, ExpectedPackages);
	EXPECT_EQ(PackageMapTypes, ExpectedTypes);

	std::vector<FString> Paths;
	for (const FDynamicTypeEntry& Entry : Registry.GetDynamicTypes())
	{
		Paths.push_back(Entry.ObjectPath);
		EXPECT_TRUE(Entry.Flags.bNative && Entry.Flags.bPublic && Entry.Flags.bTransient) << Entry.ObjectPath;
	}
	EXPECT_EQ(Paths, ExpectedPaths);
}

TEST(ConvertedRegistration, UnknownPackagesAndPathsFindNothing)
{
	const FConvertedContentRegistry& Registry = FConvertedContentRegistry::Get();
	TArray<FBlueprintDependencyData> Dependencies;
	// The array starts with one entry, so finding it empty afterwards shows that a failed lookup
	// clears it.
	Dependencies.Add(FBlueprintDependencyData{});
	EXPECT_FALSE(Registry.GetDependencies("/Game/Widgets/Utility/Blueprints/Nothing", Dependencies));
	EXPECT_EQ(Dependencies.Num(), 0);
	EXPECT_EQ(Registry.FindDynamicType("/Game/Widgets/HUD/Blueprints/StateName"), nullptr)
		<< "a package is not an object path";
	EXPECT_EQ(Registry.FindStructOps(FName("NoSuchStruct")), nullptr);
}

TEST(ObjectRefTable, HoldsTheEightObjectsTheConvertedContentUses)
{
	struct FRow
	{
		const char* Package;
		const char* Object;
		const char* ClassPackage;
		const char* Class;
	};
	// A row's position is its reference index, the number used in the Dependencies of
	// ConvertedTypes. Inserting a row in the middle would shift the indexes after it.
	const FRow Rows[] = {
		{"/Script/Engine", "Texture2D", "/Script/CoreUObject", "Class"},
		{"/Game/Art/LoadingScreen/LadebildschirmImage", "LadebildschirmImage", "/Script/Engine", "Texture2D"},
		{"/Game/Widgets/Assets/Timer/T_Circle_6_1", "T_Circle_6_1", "/Script/Engine", "Texture2D"},
		{"/Game/Widgets/Assets/Timer/T_Circle_6_2", "T_Circle_6_2", "/Script/Engine", "Texture2D"},
		{"/Game/Widgets/Assets/Timer/T_Circle_6_3", "T_Circle_6_3", "/Script/Engine", "Texture2D"},
		{"/Game/Widgets/Assets/Timer/T_Circle_6_4", "T_Circle_6_4", "/Script/Engine", "Texture2D"},
		{"/Game/Widgets/Assets/Timer/T_Circle_6_5", "T_Circle_6_5", "/Script/Engine", "Texture2D"},
		{"/Script/Niagara", "NiagaraID", "/Script/CoreUObject", "ScriptStruct"},
	};
	// Has to stop the test on a mismatch, because the loop below reads Rows up to NumObjectRefs.
	ASSERT_EQ(std::size(Rows), static_cast<size_t>(NativizedAssets::NumObjectRefs));
	for (int16 Index = 0; Index < NativizedAssets::NumObjectRefs; ++Index)
	{
		const FBlueprintDependencyObjectRef Ref = NativizedAssets::GetObjectRef(Index);
		const FRow& Row = Rows[Index];
		EXPECT_EQ(Ref.PackageName, FName(Row.Package)) << Index;
		EXPECT_EQ(Ref.ObjectName, FName(Row.Object)) << Index;
		EXPECT_EQ(Ref.ClassPackageName, FName(Row.ClassPackage)) << Index;
		EXPECT_EQ(Ref.ClassName, FName(Row.Class)) << Index;
		EXPECT_TRUE(Ref.OuterName.IsNone()) << Index;
	}
}

TEST(ObjectRefTable, IndexesOutsideTheTableGiveTheEmptyReference)
{
	// With eight entries the last valid index is 7, so 8 is the first one past the end. The casts
	// give the list a single type.
	for (const int16 Index : {int16(-1), int16(-2), int16(8), int16(INT16_MAX), int16(INT16_MIN)})
	{
		EXPECT_TRUE(NativizedAssets::GetObjectRef(Index).IsEmpty()) << Index;
	}
	// A valid index must not be empty, which shows that the checks above do not pass for just any
	// reference.
	EXPECT_FALSE(NativizedAssets::GetObjectRef(0).IsEmpty());
}
