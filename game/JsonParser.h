#pragma once

#include "engine/actor/Actor.h"
#include "engine/object/StructBuilder.h"

// One element of a level file's "Planets"; the field names are the member names of the file.
struct FPlanets
{
	DECLARE_STRUCT(FPlanets)

	FString IDNumber;
	float LocationX = 0.0f;
	float LocationY = 0.0f;
	float LocationZ = 0.0f;
	FString PlanetType;
	FString AtmosphereType;
	float Scale = 0.0f;

	friend bool operator==(const FPlanets&, const FPlanets&) = default;
};

// One element of a level file's "Hyperroutes": the 1-based numbers of its two planets.
struct FHyperroutes
{
	DECLARE_STRUCT(FHyperroutes)

	FString PlanetOne;
	FString PlanetTwo;

	friend bool operator==(const FHyperroutes&, const FHyperroutes&) = default;
};

// The root object of a level file.
struct FMain
{
	DECLARE_STRUCT(FMain)

	TArray<FPlanets> Planets;
	TArray<FHyperroutes> Hyperroutes;

	friend bool operator==(const FMain&, const FMain&) = default;
};

// Reads the current map's level file once, at begin-play on the server, into the game mode's lists.
class AJsonParser : public AActor
{
	DECLARE_CLASS(AJsonParser, AActor)
public:
	AJsonParser();

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;

	// "<content dir>JsonFiles/<world name>.json"
	FString GetLevelFilePath() const;
};
