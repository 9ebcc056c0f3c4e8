/*
 * Enters the game's module, classes, records and enumerations in the engine's type registry while
 * the program loads. One function walks the whole list in a fixed order, and small helpers turn
 * each type into its registration entries. A new reflected type needs a line in that list.
 */
#include "game/UE4_Orvalis.h"

#include "engine/object/Enum.h"
#include "engine/object/ModuleInterface.h"
#include "engine/object/StructBuilder.h"
#include "engine/object/TypeRegistry.h"
#include "game/BP_Orvalis_GameState.h"
#include "game/Hyperroute.h"
#include "game/JsonParser.h"
#include "game/MousePlayerController.h"
#include "game/OrvalisPawn.h"
#include "game/Orvalis_GameInstance.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Spaceship_Bomber.h"
#include "game/Spaceship_Constructor.h"
#include "game/Spaceship_Deceiver.h"
#include "game/Spaceship_Hunter.h"
#include "game/Spaceship_Scout.h"
#include "game/Structure_LandingCraft.h"
#include "game/Structure_MaintenanceCentre.h"
#include "game/Structure_Refinery.h"
#include "game/Structure_Shipyard.h"
#include "game/Structure_Wormholegenerator.h"
#include "game/UE4_OrvalisGameModeBase.h"
#include "game/Unit.h"

#include <algorithm>

namespace
{
// The same text as in the IMPLEMENT_CLASS and IMPLEMENT_ENUM lines of the game's types; change
// them together.
constexpr const char* Package = "/Script/UE4_Orvalis";

// The names under which the class's content events and remote calls are looked up, made once here. They come from
// the class's own reflection, so the list cannot drift from what the class declares.
void MakeEventAndCallNames(FTypeRegistry& Registry, UClass* Class)
{
	std::vector<FString> Names;
	for (const auto& Function : Class->GetOwnFunctions())
	{
		// Either flag is enough. For APlanet the five content events pass, while
		// SetupDefaultValues and the overlap handler, plain functions, do not.
		if (Function->HasAnyFunctionFlags(FUNC_BlueprintEvent | FUNC_Net))
		{
			Names.push_back(Function->GetName());
		}
	}
	// Sorting makes the entries independent of the order in which the class declares its
	// functions.
	std::sort(Names.begin(), Names.end());
	for (const FString& Name : Names)
	{
		Registry.RecordRegistration("name " + FName(Name).ToString());
	}
}

void RegisterClass(FTypeRegistry& Registry, UClass* Class, bool bWithNames = false)
{
	if (bWithNames)
	{
		// The names are recorded ahead of the class's own two entries.
		MakeEventAndCallNames(Registry, Class);
	}
	Registry.RecordRegistration("class record " + Class->GetCppName());
	Registry.RecordRegistration("object " + Class->GetCppName() + " in " + Package);
}

void RegisterRecord(FTypeRegistry& Registry, UScriptStruct* Struct)
{
	Registry.RecordRegistration("record " + Struct->GetName());
	Registry.RecordRegistration("record operations " + Struct->GetName());
}

void RegisterEnum(FTypeRegistry& Registry, UEnum* Enum)
{
	// Unlike classes and records, an enumeration is also added to the registry itself, not just
	// recorded.
	Registry.AddEnum(Enum);
	Registry.RecordRegistration("enumeration " + Enum->GetFName().ToString());
}
}

// Called from a namespace-scope initialiser at the end of the file, before main. Objects of that
// kind in other source files may not be initialised yet, so code run from here must not depend on
// them.
void RegisterUE4_OrvalisModule(FTypeRegistry& Registry)
{
	Registry.SetProjectName("UE4_Orvalis");
	// The registry keeps a factory, not a module: each call of it makes a new instance owned by
	// the caller.
	Registry.AddStaticModule("UE4_Orvalis", [] { return std::make_unique<FDefaultGameModuleImpl>(); });
	Registry.RecordRegistration("module UE4_Orvalis");

	RegisterClass(Registry, ABP_Orvalis_GameState::StaticClass());
	// Pass true for a class that declares content events or remote calls; otherwise their names
	// are not recorded here.
	RegisterClass(Registry, AHyperroute::StaticClass(), true);
	RegisterRecord(Registry, FMain::StaticStruct());
	RegisterRecord(Registry, FHyperroutes::StaticStruct());
	RegisterRecord(Registry, FPlanets::StaticStruct());
	RegisterClass(Registry, AJsonParser::StaticClass());
	RegisterEnum(Registry, StaticEnum<ActionType>());
	RegisterClass(Registry, AMousePlayerController::StaticClass(), true);
	// Entered ahead of APlanet, whose State property uses it; PhaseType likewise precedes
	// AOrvalis_GameState.
	RegisterEnum(Registry, StaticEnum<VisibilityState>());
	RegisterClass(Registry, APlanet::StaticClass(), true);
	RegisterClass(Registry, AOrvalisPawn::StaticClass(), true);
	RegisterClass(Registry, UOrvalis_GameInstance::StaticClass());
	RegisterRecord(Registry, FPlanetToBeSpawned::StaticStruct());
	RegisterClass(Registry, AOrvalis_GameMode::StaticClass());
	RegisterEnum(Registry, StaticEnum<PhaseType>());
	RegisterClass(Registry, AOrvalis_GameState::StaticClass(), true);
	RegisterClass(Registry, AOrvalis_PlayerState::StaticClass());
	// The ships and structures here reflect at most plain functions such as Init, so they have no
	// event or call names to record.
	for (UClass* Class : {ASpaceship::StaticClass(), ASpaceship_Bomber::StaticClass(),
			 ASpaceship_Constructor::StaticClass(), ASpaceship_Deceiver::StaticClass(),
			 ASpaceship_Hunter::StaticClass(), ASpaceship_Scout::StaticClass(), AStructure::StaticClass(),
			 AStructure_LandingCraft::StaticClass(), AStructure_MaintenanceCentre::StaticClass(),
			 AStructure_Refinery::StaticClass(), AStructure_Shipyard::StaticClass(),
			 AStructure_Wormholegenerator::StaticClass(), AUE4_OrvalisGameModeBase::StaticClass()})
	{
		RegisterClass(Registry, Class);
	}
	RegisterEnum(Registry, StaticEnum<UnitType>());
	RegisterEnum(Registry, StaticEnum<SensorStyle>());
	// The unit base comes after the classes derived from it, so the list must not be read as bases
	// first.
	RegisterClass(Registry, AUnit::StaticClass(), true);
}

namespace
{
// At program load, before the engine starts.
const bool bModuleRegistered = (RegisterUE4_OrvalisModule(FTypeRegistry::Get()), true);
}
