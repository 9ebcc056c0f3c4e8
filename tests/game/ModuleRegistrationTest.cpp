/*
 * Checks what registering the game module puts into a type registry: the project name, the module,
 * and its classes, enumerations, records and delegate signature. The first two tests register into
 * a registry of their own, so that they see the state before registration and a log holding this
 * one module's entries. The last two look types up in the shared registry, which must already be
 * filled when they run. Order is read from the registration log, whose entries are plain texts
 * with a prefix for their kind.
 */
#include "engine/object/Class.h"
#include "engine/object/Enum.h"
#include "engine/object/ModuleInterface.h"
#include "engine/object/Struct.h"
#include "engine/object/TypeRegistry.h"
#include "game/UE4_Orvalis.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr const char* Package = "/Script/UE4_Orvalis";

// Picks the log entries of one kind and cuts the prefix off, keeping their order: "class record
// APlanet" becomes "APlanet". The prefix has to include its trailing space, or the space would
// stay in the names.
std::vector<FString> EntriesStartingWith(const std::vector<FString>& Log, const FString& Prefix)
{
	std::vector<FString> Out;
	for (const FString& Entry : Log)
	{
		if (Entry.StartsWith(Prefix))
		{
			Out.push_back(Entry.Mid(Prefix.Len()));
		}
	}
	return Out;
}
}

TEST(ModuleRegistration, ReplacesTheProjectNameAndAddsTheGameModule)
{
	FTypeRegistry Registry;
	// A new registry starts with the engine's default name, which shows that the change below
	// comes from the registration call.
	EXPECT_EQ(Registry.GetProjectName(), "UE4Game");
	RegisterUE4_OrvalisModule(Registry);
	EXPECT_EQ(Registry.GetProjectName(), "UE4_Orvalis");
	EXPECT_EQ(Registry.GetStaticModules(), (std::vector<FString>{"UE4_Orvalis"}));
	const std::unique_ptr<IModuleInterface> Module = Registry.CreateModule("UE4_Orvalis");
	ASSERT_NE(Module, nullptr);
	EXPECT_TRUE(Module->IsGameModule());
	EXPECT_TRUE(Module->SupportsDynamicReloading());
	EXPECT_TRUE(Module->SupportsAutomaticShutdown());
	// Nothing in this test registers into the shared registry, so its name must have been set
	// before the test began.
	EXPECT_EQ(FTypeRegistry::Get().GetProjectName(), "UE4_Orvalis");
}

TEST(ModuleRegistration, RegistersEverythingInTheEnginesOrder)
{
	FTypeRegistry Registry;
	RegisterUE4_OrvalisModule(Registry);
	const std::vector<FString> Log = Registry.GetRegistrationLog();
	// The module has to be logged ahead of its types.
	EXPECT_EQ(Log.front(), "module UE4_Orvalis");
	// The comparison is exact, so a new class must be added here at its place. The order does not
	// follow inheritance: ASpaceship stands before AUnit, the class it derives from.
	EXPECT_EQ(EntriesStartingWith(Log, "class record "),
		(std::vector<FString>{"ABP_Orvalis_GameState", "AHyperroute", "AJsonParser", "AMousePlayerController",
			"APlanet", "AOrvalisPawn", "UOrvalis_GameInstance", "AOrvalis_GameMode", "AOrvalis_GameState",
			"AOrvalis_PlayerState", "ASpaceship", "ASpaceship_Bomber", "ASpaceship_Constructor", "ASpaceship_Deceiver",
			"ASpaceship_Hunter", "ASpaceship_Scout", "AStructure", "AStructure_LandingCraft",
			"AStructure_MaintenanceCentre", "AStructure_Refinery", "AStructure_Shipyard",
			"AStructure_Wormholegenerator", "AUE4_OrvalisGameModeBase", "AUnit"}));
	EXPECT_EQ(EntriesStartingWith(Log, "enumeration "),
		(std::vector<FString>{"ActionType", "VisibilityState", "PhaseType", "UnitType", "SensorStyle"}));
	EXPECT_EQ(EntriesStartingWith(Log, "record operations "),
		(std::vector<FString>{"Main", "Hyperroutes", "Planets", "PlanetToBeSpawned"}));

	// Each class's names come just before its class record.
	const auto NamesBefore = [&](const FString& CppName) {
		const auto Record = std::find(Log.begin(), Log.end(), "class record " + CppName);
		std::vector<FString> Names;
		// Walks backwards from the class record while the entry in front of it is a name, and
		// stops at any other kind of entry, such as the record of the class before. Testing for
		// the beginning first keeps It - 1 inside the log.
		for (auto It = Record; It != Log.begin() && (It - 1)->StartsWith("name "); --It)
		{
			// The walk meets the names last to first, so inserting at the front restores the log's
			// order. Mid(5) drops the five characters of "name ".
			Names.insert(Names.begin(), (It - 1)->Mid(5));
		}
		return Names;
	};
	// The expected names of each class are in ASCII order, here and in the lists below, so a new
	// function goes in at its sorted place.
	EXPECT_EQ(NamesBefore("AHyperroute"),
		(std::vector<FString>{"HighlightHyperrouteMovement", "ResetHyperroute", "SetupDimensions"}));
	EXPECT_EQ(NamesBefore("APlanet"),
		(std::vector<FString>{
			"HidePlanetInfobox", "HidePlanetOutline", "SetPlanetMaterial", "ShowPlanetInfobox", "ShowPlanetOutline"}));
	EXPECT_EQ(NamesBefore("AOrvalisPawn"), (std::vector<FString>{"Server_MoveForwardCam", "Server_MoveRightCam"}));
	EXPECT_EQ(NamesBefore("AOrvalis_GameState"),
		(std::vector<FString>{"EndGameFinal", "Net_EndGameFinal", "PauseMenu", "Server_NextPhaseBegin"}));
	EXPECT_EQ(NamesBefore("AMousePlayerController"),
		(std::vector<FString>{"Client_GenerateResources", "Client_VisibilityChange", "PlayNextPhaseSound",
			"PlayNoActionsLeftSound", "PlayNoResourcesSound", "Server_DestroyUnit", "Server_NextPhase",
			"Server_PlayDestroy", "Server_PlayDestroyed", "Server_ProcessUnitSabotage", "Server_SpawnUnit",
			"Server_SpendResources", "Server_VisibilityChange", "ShowMaintenance"}));
	// Capitals sort before small letters in ASCII, which puts PlayTravelWormholeSound ahead of
	// PlayTravelingSound.
	EXPECT_EQ(NamesBefore("AUnit"),
		(std::vector<FString>{"HideUnitInfobox", "Net_DockToPlanet", "Net_UndockFromPlanet", "PlayActiveSound",
			"PlayCollapseSound", "PlayConstructionSound", "PlayDestroyedSound", "PlayDiscoveredSound",
			"PlayDockingSound", "PlayPassiveSound", "PlayStandardSound", "PlayTravelWormholeSound",
			"PlayTravelingSound", "PlayUndockingSound", "Server_DockToPlanet", "Server_EnterOrbit",
			"Server_UndockFromPlanet", "ShowUnitInfobox", "StopTravelingSound"}));
	// A class without named functions has some other kind of entry directly before its record, so
	// the walk ends at once.
	EXPECT_TRUE(NamesBefore("AJsonParser").empty());
}

TEST(ModuleRegistration, ClassesCarryTheirNamesBasesAndFlags)
{
	// The names here leave out the C++ prefix that the log entries carry: AHyperroute is looked up
	// as Hyperroute, and its base is written the same way.
	struct FRow
	{
		const char* Name;
		const char* Base;
		const char* Config;
		bool bNotPlaceable;
		bool bTransient;
	};
	const FRow Rows[] = {
		{"BP_Orvalis_GameState", "Orvalis_GameState", "Game", true, false},
		{"Hyperroute", "SplineMeshActor", "Engine", false, false},
		{"JsonParser", "Actor", "Engine", false, false},
		{"MousePlayerController", "PlayerController", "Game", true, false},
		{"Planet", "Actor", "Engine", false, false},
		{"OrvalisPawn", "Pawn", "Game", false, false},
		{"Orvalis_GameInstance", "GameInstance", "Game", false, true},
		{"Orvalis_GameMode", "GameModeBase", "Game", true, true},
		{"Orvalis_GameState", "GameStateBase", "Game", true, false},
		{"Orvalis_PlayerState", "PlayerState", "Engine", true, false},
		{"Spaceship", "Unit", "Game", false, false},
		{"Spaceship_Bomber", "Spaceship", "Game", false, false},
		{"Spaceship_Constructor", "Spaceship", "Game", false, false},
		{"Spaceship_Deceiver", "Spaceship", "Game", false, false},
		{"Spaceship_Hunter", "Spaceship", "Game", false, false},
		{"Spaceship_Scout", "Spaceship", "Game", false, false},
		{"Structure", "Unit", "Game", false, false},
		{"Structure_LandingCraft", "Structure", "Game", false, false},
		{"Structure_MaintenanceCentre", "Structure", "Game", false, false},
		{"Structure_Refinery", "Structure", "Game", false, false},
		{"Structure_Shipyard", "Structure", "Game", false, false},
		{"Structure_Wormholegenerator", "Structure", "Game", false, false},
		{"UE4_OrvalisGameModeBase", "GameModeBase", "Game", true, true},
		{"Unit", "Pawn", "Game", false, false},
	};
	for (const FRow& Row : Rows)
	{
		UClass* Class = FTypeRegistry::Get().FindClass(Package, Row.Name);
		// The class is used through this pointer below, so the test stops at the first name that
		// is not found and prints which one it was.
		ASSERT_NE(Class, nullptr) << Row.Name;
		EXPECT_EQ(Class->GetSuperClass()->GetName(), Row.Base) << Row.Name;
		EXPECT_EQ(Class->GetConfigName(), FName(Row.Config)) << Row.Name;
		// Both flags are compared with the row in both directions, so a flag that is set without
		// being listed fails as well.
		EXPECT_EQ(Class->HasAnyClassFlags(CLASS_NotPlaceable), Row.bNotPlaceable) << Row.Name;
		EXPECT_EQ(Class->HasAnyClassFlags(CLASS_Transient), Row.bTransient) << Row.Name;
		// Only the game instance goes without the configuration flag.
		EXPECT_EQ(Class->HasAnyClassFlags(CLASS_Config), FString(Row.Name) != "Orvalis_GameInstance") << Row.Name;
	}
	// The C++ name with its prefix must not find the class.
	EXPECT_EQ(FTypeRegistry::Get().FindClass(Package, "AHyperroute"), nullptr);
}

TEST(ModuleRegistration, EnumerationsAndRecordsAreFoundByName)
{
	UEnum* Actions = FTypeRegistry::Get().FindEnum(Package, "ActionType");
	ASSERT_NE(Actions, nullptr);
	// Enumerators are stored with the enumeration's name in front, and a lookup by name needs that
	// full form too.
	EXPECT_EQ(Actions->GetNameByValue(0), FName("ActionType::Type_Default"));
	// The text must match the registered enumerator letter for letter, including its spelling.
	EXPECT_EQ(Actions->GetNameByValue(8), FName("ActionType::Type_Decieve"));
	UEnum* Sensors = FTypeRegistry::Get().FindEnum(Package, "SensorStyle");
	ASSERT_NE(Sensors, nullptr);
	EXPECT_EQ(Sensors->GetValueByName(FName("SensorStyle::Extended")), 2);

	const auto FieldsOf = [](const char* Record) {
		std::vector<FString> Names;
		// An unknown record gives an empty list, so the comparison fails with a readable
		// difference and no null pointer is used.
		if (UScriptStruct* Struct = FTypeRegistry::Get().FindStruct(Package, Record))
		{
			for (const FProperty* Property : Struct->GetAllProperties())
			{
				Names.push_back(Property->GetFName().ToString());
			}
		}
		return Names;
	};
	// These names are also the member names in the level files, in Main for the top level and in
	// Planets and Hyperroutes for the entries. Renaming a field therefore affects which files can
	// be read.
	EXPECT_EQ(FieldsOf("Main"), (std::vector<FString>{"Planets", "Hyperroutes"}));
	EXPECT_EQ(FieldsOf("Planets"),
		(std::vector<FString>{
			"IDNumber", "LocationX", "LocationY", "LocationZ", "PlanetType", "AtmosphereType", "Scale"}));
	EXPECT_EQ(FieldsOf("Hyperroutes"), (std::vector<FString>{"PlanetOne", "PlanetTwo"}));
	// The planet kept by the game mode has one Location in place of three coordinates, and carries
	// no IDNumber.
	EXPECT_EQ(
		FieldsOf("PlanetToBeSpawned"), (std::vector<FString>{"Location", "PlanetType", "AtmosphereType", "Scale"}));
	// The signature is registered with the __DelegateSignature suffix, so the lookup has to
	// include it.
	EXPECT_NE(FTypeRegistry::Get().FindDelegateSignature(Package, "RepPlayerState__DelegateSignature"), nullptr);
}
