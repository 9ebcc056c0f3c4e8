#include "content/BP_MainMenuGameMode.h"
#include "content/BP_OrvalisGameMode.h"
#include "engine/framework/MapRegistry.h"
#include "engine/world/World.h"

namespace
{
void LevelGenerationBeginPlay(UWorld& World)
{
	// The level reader has filled the game mode's lists at its begin-play; the map is built once, on the server.
	if (AOrvalis_GameMode* GameMode = Cast<AOrvalis_GameMode>(World.GetAuthGameMode()))
	{
		GameMode->GenerateLevel();
	}
}

bool RegisterOrvalisMaps()
{
	FMapRegistry::Get().Register(
		FMapDefinition{"/Game/Maps/LevelGeneration", ABP_OrvalisGameMode::StaticClass(), &LevelGenerationBeginPlay});
	FMapRegistry::Get().Register(
		FMapDefinition{"/Game/Maps/LevelMainMenu", ABP_MainMenuGameMode::StaticClass(), nullptr});
	return true;
}

const bool bOrvalisMapsRegistered = RegisterOrvalisMaps();
}
