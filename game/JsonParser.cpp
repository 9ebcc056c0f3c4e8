/*
 * Loads the current map's JSON file at begin-play, converts it as a whole into FMain and copies
 * the result into the game mode's two lists. FLevelGenerator reads those lists later, so this must
 * have run before the level is generated.
 */
#include "game/JsonParser.h"

#include "engine/files/FileHelper.h"
#include "engine/files/JsonObjectConverter.h"
#include "engine/files/Paths.h"
#include "engine/framework/GameplayStatics.h"
#include "engine/world/World.h"
#include "game/Orvalis_GameMode.h"

IMPLEMENT_STRUCT(FPlanets, "/Script/UE4_Orvalis")
IMPLEMENT_STRUCT(FHyperroutes, "/Script/UE4_Orvalis")
IMPLEMENT_STRUCT(FMain, "/Script/UE4_Orvalis")
IMPLEMENT_CLASS(AJsonParser, "/Script/UE4_Orvalis")

void FPlanets::DescribeStruct(TStructBuilder<FPlanets>& Struct)
{
	Struct.Property("IDNumber", &FPlanets::IDNumber)
		.Property("LocationX", &FPlanets::LocationX)
		.Property("LocationY", &FPlanets::LocationY)
		.Property("LocationZ", &FPlanets::LocationZ)
		.Property("PlanetType", &FPlanets::PlanetType)
		.Property("AtmosphereType", &FPlanets::AtmosphereType)
		.Property("Scale", &FPlanets::Scale);
}

void FHyperroutes::DescribeStruct(TStructBuilder<FHyperroutes>& Struct)
{
	Struct.Property("PlanetOne", &FHyperroutes::PlanetOne).Property("PlanetTwo", &FHyperroutes::PlanetTwo);
}

void FMain::DescribeStruct(TStructBuilder<FMain>& Struct)
{
	Struct.Property("Planets", &FMain::Planets).Property("Hyperroutes", &FMain::Hyperroutes);
}

void AJsonParser::DescribeClass(TClassBuilder<AJsonParser>& Class)
{
	Class.Flags(CLASS_Config).Config("Engine");
}

AJsonParser::AJsonParser()
{
	PrimaryActorTick.bCanEverTick = false;
	SetReplicates(false);
}

void AJsonParser::BeginPlay()
{
	Super::BeginPlay();
	// Read and converted even without the game's game mode; only the storing needs it.
	AOrvalis_GameMode* GameMode = Cast<AOrvalis_GameMode>(UGameplayStatics::GetGameMode(this));

	FString JsonString;
	// The result is not tested here: a file that cannot be read leaves no JSON object to convert,
	// and the check below then returns with both lists untouched.
	FFileHelper::LoadFileToString(JsonString, *GetLevelFilePath());

	// Text that is not one JSON object fails the conversion as a whole, as does a member that does not fit.
	FMain Main;
	if (!FJsonObjectConverter::JsonObjectStringToUStruct(JsonString, &Main))
	{
		return;
	}
	for (int32 Index = 0; Index < Main.Planets.Num(); ++Index)
	{
		const FPlanets& Entry = Main.Planets[Index];
		FPlanetToBeSpawned Planet;
		Planet.Location = FVector(Entry.LocationX, Entry.LocationY, Entry.LocationZ);
		Planet.PlanetType = Entry.PlanetType;
		Planet.AtmosphereType = Entry.AtmosphereType;
		Planet.Scale = Entry.Scale;
		if (GameMode)
		{
			// The key is the entry's position counted from 0, not its IDNumber. Links count from
			// 1, so the planet stored under key 0 is planet 1 in a link.
			GameMode->PlanetsToBeSpawned.Add(Index, Planet);
		}
	}
	for (const FHyperroutes& Entry : Main.Hyperroutes)
	{
		// PlanetOne "3" and PlanetTwo "7" give "3:7", the form FHyperrouteLink::Parse splits at
		// its first colon.
		const FString Link = Entry.PlanetOne + ":" + Entry.PlanetTwo;
		if (GameMode)
		{
			GameMode->Hyperroutes.Add(Link);
		}
	}
}

void AJsonParser::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
}

FString AJsonParser::GetLevelFilePath() const
{
	const UWorld* World = GetWorld();
	// Without a world the name is empty and the path ends in "JsonFiles/.json".
	const FString WorldName = World ? World->GetMapName() : FString();
	return FPaths::ProjectContentDir() + "JsonFiles/" + WorldName + ".json";
}
