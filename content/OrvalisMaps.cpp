#include "content/BP_MainMenuGameMode.h"
#include "content/BP_OrvalisGameMode.h"
#include "engine/framework/MapRegistry.h"
#include "engine/world/World.h"

namespace
{
void LevelGenerationBeginPlay(UWorld& World)
{
	// Level generation: the call of GenerateLevel goes here.
}

bool RegisterOrvalisMaps()
{
	FMapRegistry::Get().Register(FMapDefinition{"/Game/Maps/LevelGeneration", ABP_OrvalisGameMode::StaticClass(), &LevelGenerationBeginPlay});
	FMapRegistry::Get().Register(FMapDefinition{"/Game/Maps/LevelMainMenu", ABP_MainMenuGameMode::StaticClass(), nullptr});
	return true;
}

const bool bOrvalisMapsRegistered = RegisterOrvalisMaps();
}
