#pragma once

#include "engine/actor/ArrowComponent.h"
#include "engine/actor/SkeletalMeshComponent.h"
#include "engine/actor/WidgetComponent.h"
#include "engine/core/Text.h"
#include "engine/framework/Pawn.h"
#include "engine/math/Quat.h"
#include "engine/object/Enum.h"

class AOrvalis_GameMode;
class AOrvalis_GameState;
class APlanet;
class APlayerController;

// The kind of a unit, set by the concrete class's Init.
DECLARE_ENUM(UnitType, Type_Hunter, Type_Bomber, Type_Constructor, Type_Deceiver, Type_Scout, Type_Refinery,
	Type_Shipyard, Type_LandingCraft, Type_Maintenance, Type_Wormholegen)
// How far a unit sees.
DECLARE_ENUM(SensorStyle, Standard, Basic, Extended)

// A ship or structure of a player: always at a planet, circling it, flying to an adjacent one, or docked in one of
// its slots. Every machine moves its own copy from the replicated fields; the server decides moves and docks.
class AUnit : public APawn
{
	DECLARE_CLASS(AUnit, APawn)
public:
	AUnit();

	// Places a freshly spawned unit at its planet (server only); the concrete classes add the unit's kind.
	virtual void Init(APlanet* PlanetToOrbit);

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// Starts a journey to a planet adjacent to the one orbited; a client asks the server.
	void EnterOrbit(APlanet* localTargetPlanet);
	// Asks to dock at a slot of the planet orbited; refused while a request is pending or the unit is docked.
	void DockToPlanet(FName Socket);
	void UndockFromPlanet();

	// Remote calls: unreliable, validated, every call accepted.
	void Server_EnterOrbit(APlanet* localTargetPlanet);
	void Server_DockToPlanet(FName Socket);
	void Server_UndockFromPlanet();
	void Net_DockToPlanet(FName Socket);
	void Net_UndockFromPlanet();

	// Content events.
	void HideUnitInfobox();
	void PlayActiveSound(bool bLive);
	void PlayCollapseSound();
	void PlayConstructionSound();
	void PlayDestroyedSound();
	void PlayDiscoveredSound();
	void PlayDockingSound(bool bLive);
	void PlayPassiveSound();
	void PlayStandardSound();
	void PlayTravelWormholeSound();
	void PlayTravelingSound(bool bLive);
	void PlayUndockingSound(bool bLive);
	void ShowUnitInfobox();
	void StopTravelingSound();

	// What a frame's move reads comes first, together, so that it spans as few cache lines as can be.
	// The planet orbited or docked at; during a journey already the target.
	APlanet* PlanetOrbiting = nullptr;
	// Move order and journey target.
	APlanet* TargetPlanet = nullptr;
	// Sideways drift of the idle orbit, a random walk.
	float MovementY = 0.0f;
	float MovementSpeedCurrent = 20.0f;
	// The idle speed saved while a journey runs.
	float MovementSpeedStorage = 0.0f;
	float TravellingSpeed = 0.5f;
	float RotateSpeed = 2.0f;
	bool bTravelling = false;
	bool bTravelStarted = false;
	bool bTargetInSight = false;
	float MovementX = 1.0f;

	USceneComponent* Root = nullptr;
	// Where the line of sight of a journey starts.
	USceneComponent* LowestPoint = nullptr;
	UArrowComponent* FacingDirection = nullptr;
	USkeletalMeshComponent* SkelMesh = nullptr;
	UWidgetComponent* Infobox = nullptr;
	FText UnitName;
	FText SensorType;
	AOrvalis_GameState* GameState = nullptr;
	UnitType Type = UnitType::Type_Hunter;
	SensorStyle Sensor = SensorStyle::Standard;
	bool bConstructing = false;
	// Dock order: the slot to dock at.
	FName SocketToDockTo;
	bool bUndocking = false;
	// Carried out an attack this round.
	bool bHasAlreadyDestroyed = false;
	float Duration = 2.0f;
	AUnit* UnitToDestroy = nullptr;
	float AngleAxis = 0.0f;
	FVector Dimensions = FVector(0.0f, 300.0f, 0.0f);
	FVector AxisVector = FVector(0.0f, 0.0f, 1.0f);
	float Multiplier = 10.0f;
	bool bDocked = false;
	FRotator Rotation = FRotator::ZeroRotator;
	FVector Location = FVector::ZeroVector;
	FVector PlanetLocation = FVector::ZeroVector;
	FQuat QuatRotation = FQuat(0.0f, 0.0f, 0.0f, 0.0f);
	FString MeshMatPath;
	UObject* Icon = nullptr;
	// The slot docked at, or asked for while a request is pending.
	FName PlanetSocket;
	int32 OwningPlayerID = 0;
	int32 SpawnedPlayerID = 0;
	APlayerController* OriginalOwner = nullptr;
	float ConstructionCost = 1.0f;
	float MaintenanceCost = 1.0f;
	TSubclassOf<AUnit> UnitToSpawn;
	float UnitToSpawnCC = 0.0f;
	bool bMarkedForDestruction = false;
	bool bUnitMaintained = false;
	bool bMoving = false;
	bool bAttacking = false;
	bool bAttacked = false;

protected:
	void Server_EnterOrbit_Implementation(APlanet* localTargetPlanet);
	bool Server_EnterOrbit_Validate(APlanet* localTargetPlanet);
	void Server_DockToPlanet_Implementation(FName Socket);
	bool Server_DockToPlanet_Validate(FName Socket);
	void Server_UndockFromPlanet_Implementation();
	bool Server_UndockFromPlanet_Validate();
	void Net_DockToPlanet_Implementation(FName Socket);
	bool Net_DockToPlanet_Validate(FName Socket);
	void Net_UndockFromPlanet_Implementation();
	bool Net_UndockFromPlanet_Validate();

private:
	// A point 500 units from the orbited planet's centre towards the given location, and the normal there.
	bool GetSurfaceLocationAndNormalAt(FVector UnitLocation, FVector& SurfaceLocation, FVector& SurfaceNormal);

	void CreateComponents();
	void TestLineOfSight();
	void TravelStep(float DeltaSeconds);
	void IdleStep(float DeltaSeconds);
	void ReportJourneyToFirstPlayer();

	AOrvalis_GameMode* GameMode = nullptr;
};
