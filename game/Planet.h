#pragma once

#include "engine/actor/Actor.h"
#include "engine/actor/StaticMeshComponent.h"
#include "engine/actor/WidgetComponent.h"
#include "engine/core/Map.h"
#include "engine/object/Enum.h"

class ALight;
class AMousePlayerController;
class UMaterialInstance;

// How much the local player sees of a planet.
DECLARE_ENUM(VisibilityState, Visible, Observable, Hidden)

// A node of the map: its neighbours along hyperroutes, the units orbiting and docked at it, and its three docking
// slots. Its atmosphere ends the journey of a unit that flies to it.
class APlanet : public AActor
{
	DECLARE_CLASS(APlanet, AActor)
public:
	APlanet();

	void BeginPlay() override;
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// Hands the level file's type names to the content; the level generation calls it once per planet.
	void SetupDefaultValues();

	// Ends the journey of a unit that reaches this planet, its target.
	void OnPlanetAtmosphereBeginOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor,
		UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult);

	// Content events.
	void HidePlanetInfobox();
	void HidePlanetOutline();
	void SetPlanetMaterial(const FString& SurfaceType, const FString& AtmoType);
	void ShowPlanetInfobox(AMousePlayerController* Player);
	void ShowPlanetOutline();

	int32 ID = 0;
	FString PlanetType;
	FString AtmosphereType;
	VisibilityState State = VisibilityState::Hidden;
	TArray<APlanet*> AdjacentPlanets;
	UStaticMeshComponent* Mesh = nullptr;
	UStaticMeshComponent* Atmosphere = nullptr;
	UStaticMeshComponent* Outline = nullptr;
	UWidgetComponent* Infobox = nullptr;
	bool bIsAtmosphere = true;
	TArray<AActor*> OrbitingUnits;
	TArray<AActor*> DockedUnits;
	// The slot table, true when the slot is free; each machine keeps its own.
	TMap<FName, bool> Structs;
	FName Struct1 = FName("Struct1");
	FName Struct2 = FName("Struct2");
	FName Struct3 = FName("Struct3");
	// Seed the slot table at begin-play only.
	bool bStruct1Available = true;
	bool bStruct2Available = true;
	bool bStruct3Available = true;

private:
	void ApplyCollisionSettings();

	float PlanetDiameter = 1.0f;
	float Atmospherethickness = 3.0f;
	bool bComputeFalloffParams = true;
	// Material instances and the light are content the engine layer does not model; any object or actor will do.
	UMaterialInstance* SurfaceMaterial = nullptr;
	UMaterialInstance* AtmosphereMaterial = nullptr;
	ALight* LightSource = nullptr;
};
