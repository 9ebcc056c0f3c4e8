/*
 * Runs a player's unit through orbiting, journeys to adjacent planets and docking. Orders enter
 * through EnterOrbit, DockToPlanet and UndockFromPlanet; a client passes them to the server as
 * Server_ calls, whose implementations check a requesting client against the request rules.
 * Docking and undocking then go out as Net_ calls, while a journey spreads through the replicated
 * fields. Tick reads those fields and either flies towards TargetPlanet or drifts around
 * PlanetOrbiting. A unit's place is kept on both sides, in its own fields and in the planet's
 * lists, so a move must change the two together.
 */
#include "game/Unit.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/framework/PlayerController.h"
#include "engine/math/KismetMathLibrary.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"
#include "game/ClientRequestRules.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Planet.h"

IMPLEMENT_ENUM(UnitType, "/Script/UE4_Orvalis")
IMPLEMENT_ENUM(SensorStyle, "/Script/UE4_Orvalis")
IMPLEMENT_CLASS(AUnit, "/Script/UE4_Orvalis")

namespace
{
// These names must match the strings registered in DescribeClass letter for letter, since
// ProcessEventByName finds the event or remote call by them.
const FName NAME_HideUnitInfobox("HideUnitInfobox");
const FName NAME_Net_DockToPlanet("Net_DockToPlanet");
const FName NAME_Net_UndockFromPlanet("Net_UndockFromPlanet");
const FName NAME_PlayActiveSound("PlayActiveSound");
const FName NAME_PlayCollapseSound("PlayCollapseSound");
const FName NAME_PlayConstructionSound("PlayConstructionSound");
const FName NAME_PlayDestroyedSound("PlayDestroyedSound");
const FName NAME_PlayDiscoveredSound("PlayDiscoveredSound");
const FName NAME_PlayDockingSound("PlayDockingSound");
const FName NAME_PlayPassiveSound("PlayPassiveSound");
const FName NAME_PlayStandardSound("PlayStandardSound");
const FName NAME_PlayTravelWormholeSound("PlayTravelWormholeSound");
const FName NAME_PlayTravelingSound("PlayTravelingSound");
const FName NAME_PlayUndockingSound("PlayUndockingSound");
const FName NAME_Server_DockToPlanet("Server_DockToPlanet");
const FName NAME_Server_EnterOrbit("Server_EnterOrbit");
const FName NAME_Server_UndockFromPlanet("Server_UndockFromPlanet");
const FName NAME_ShowUnitInfobox("ShowUnitInfobox");
const FName NAME_StopTravelingSound("StopTravelingSound");

// A line of sight that is blocked by anything but the target slows the unit to this while it circles the target.
constexpr float BlockedSightSpeed = 120.0f;
// The idle drift adds rand() * (0.18 / 32767) - 0.09 per frame, computed in single precision.
constexpr float DriftPerRandStep = 0.18f / 32767.0f;
constexpr float DriftHalfRange = 0.09f;
constexpr float SurfaceDistance = 500.0f;
}

// Registers the fields, functions, events and remote calls under string names. The fields marked
// CPF_Net here are the ones listed in GetLifetimeReplicatedProps, so a new replicated field needs
// an entry in both places. A remote call is registered with its body, validator and parameter
// names, so a changed signature has to be followed here too.
void AUnit::DescribeClass(TClassBuilder<AUnit>& Class)
{
	constexpr uint32 ServerCall = FUNC_NetServer | FUNC_NetValidate;
	// Moves, docks and undocks are a player's orders and their outcome: they must arrive, and arrive once.
	constexpr uint32 OrderCall = ServerCall | FUNC_NetReliable;
	// Reliable because docking changes each machine's own slot table: a lost call would leave that
	// machine's table and attachment out of step with the server's.
	constexpr uint32 MulticastCall = FUNC_NetMulticast | FUNC_NetValidate | FUNC_NetReliable;
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Property("Root", &AUnit::Root, CPF_VisibleAnywhere)
		.Property("LowestPoint", &AUnit::LowestPoint, CPF_VisibleAnywhere)
		.Property("FacingDirection", &AUnit::FacingDirection, CPF_VisibleAnywhere)
		.Property("SkelMesh", &AUnit::SkelMesh, CPF_VisibleAnywhere | CPF_BlueprintReadOnly)
		.Property("Infobox", &AUnit::Infobox, CPF_VisibleAnywhere | CPF_BlueprintReadOnly)
		.Property("UnitName", &AUnit::UnitName, CPF_Edit | CPF_BlueprintReadWrite)
		.Property("SensorType", &AUnit::SensorType, CPF_Edit | CPF_BlueprintReadWrite)
		.Property("GameState", &AUnit::GameState, CPF_BlueprintReadWrite)
		.Property("Type", &AUnit::Type, CPF_Net | CPF_Edit | CPF_BlueprintReadWrite)
		.Property("Sensor", &AUnit::Sensor, CPF_EditDefaultsOnly | CPF_BlueprintReadOnly)
		.Property("TravellingSpeed", &AUnit::TravellingSpeed, CPF_Net | CPF_Edit)
		.Property("RotateSpeed", &AUnit::RotateSpeed, CPF_Net | CPF_Edit)
		.Property("bConstructing", &AUnit::bConstructing, CPF_BlueprintReadWrite)
		.Property("SocketToDockTo", &AUnit::SocketToDockTo, CPF_BlueprintReadWrite)
		.Property("bUndocking", &AUnit::bUndocking)
		.Property("bHasAlreadyDestroyed", &AUnit::bHasAlreadyDestroyed)
		.Property("Duration", &AUnit::Duration, CPF_Net | CPF_BlueprintReadWrite)
		.Property("PlanetOrbiting", &AUnit::PlanetOrbiting, CPF_Net | CPF_BlueprintReadWrite)
		.Property("TargetPlanet", &AUnit::TargetPlanet, CPF_Net | CPF_BlueprintReadWrite)
		.Property("UnitToDestroy", &AUnit::UnitToDestroy, CPF_BlueprintReadWrite)
		.Property("AngleAxis", &AUnit::AngleAxis)
		.Property("MovementX", &AUnit::MovementX)
		.Property("MovementY", &AUnit::MovementY, CPF_Net)
		.Property("MovementSpeedStorage", &AUnit::MovementSpeedStorage, CPF_Net | CPF_EditDefaultsOnly)
		.Property("MovementSpeedCurrent", &AUnit::MovementSpeedCurrent, CPF_Net | CPF_EditDefaultsOnly)
		.Property("Dimensions", &AUnit::Dimensions, CPF_Edit)
		.Property("AxisVector", &AUnit::AxisVector, CPF_VisibleAnywhere)
		.Property("Multiplier", &AUnit::Multiplier, CPF_Edit)
		.Property("bTravelling", &AUnit::bTravelling, CPF_Net)
		.Property("bTravelStarted", &AUnit::bTravelStarted, CPF_Net)
		.Property("bTargetInSight", &AUnit::bTargetInSight, CPF_Net)
		.Property("bDocked", &AUnit::bDocked, CPF_Net | CPF_BlueprintReadWrite)
		.Property("Rotation", &AUnit::Rotation, CPF_Net)
		.Property("Location", &AUnit::Location, CPF_Net)
		.Property("PlanetLocation", &AUnit::PlanetLocation, CPF_Net)
		.Property("QuatRotation", &AUnit::QuatRotation, CPF_Net)
		.Property("MeshMatPath", &AUnit::MeshMatPath)
		.Property("Icon", &AUnit::Icon, CPF_EditDefaultsOnly | CPF_BlueprintReadOnly)
		.Property("PlanetSocket", &AUnit::PlanetSocket, CPF_BlueprintReadWrite)
		.Property("OwningPlayerID", &AUnit::OwningPlayerID, CPF_Net | CPF_BlueprintReadWrite)
		.Property("SpawnedPlayerID", &AUnit::SpawnedPlayerID, CPF_Net | CPF_BlueprintReadWrite)
		.Property("OriginalOwner", &AUnit::OriginalOwner, CPF_Net | CPF_BlueprintReadWrite)
		.Property("ConstructionCost", &AUnit::ConstructionCost, CPF_Edit | CPF_BlueprintReadWrite)
		.Property("MaintenanceCost", &AUnit::MaintenanceCost, CPF_Edit | CPF_BlueprintReadWrite)
		.Property("UnitToSpawn", &AUnit::UnitToSpawn, CPF_BlueprintReadWrite)
		.Property("UnitToSpawnCC", &AUnit::UnitToSpawnCC, CPF_BlueprintReadWrite)
		.Property("bMarkedForDestruction", &AUnit::bMarkedForDestruction, CPF_Net | CPF_BlueprintReadWrite)
		.Property("bUnitMaintained", &AUnit::bUnitMaintained, CPF_BlueprintReadWrite)
		.Property("bMoving", &AUnit::bMoving, CPF_Net | CPF_BlueprintReadWrite)
		.Property("bAttacking", &AUnit::bAttacking, CPF_Net)
		.Property("bAttacked", &AUnit::bAttacked, CPF_Net)
		.Property("GameMode", &AUnit::GameMode, CPF_Private)
		.Function("GetSurfaceLocationAndNormalAt", &AUnit::GetSurfaceLocationAndNormalAt, FUNC_Private,
			{"UnitLocation", "SurfaceLocation", "SurfaceNormal", "ReturnValue"})
		.Function("DockToPlanet", &AUnit::DockToPlanet, FUNC_BlueprintCallable, {"Socket"})
		.Function("EnterOrbit", &AUnit::EnterOrbit, FUNC_None, {"localTargetPlanet"})
		.Function("UndockFromPlanet", &AUnit::UndockFromPlanet)
		.Event("HideUnitInfobox", FUNC_BlueprintCallable)
		.RemoteCall("Net_DockToPlanet", &AUnit::Net_DockToPlanet_Implementation, MulticastCall,
			&AUnit::Net_DockToPlanet_Validate, {"Socket"})
		.RemoteCall("Net_UndockFromPlanet", &AUnit::Net_UndockFromPlanet_Implementation, MulticastCall,
			&AUnit::Net_UndockFromPlanet_Validate)
		.Event<bool>("PlayActiveSound", FUNC_BlueprintCallable, {"bLive"})
		.Event("PlayCollapseSound", FUNC_BlueprintCallable)
		.Event("PlayConstructionSound", FUNC_BlueprintCallable)
		.Event("PlayDestroyedSound", FUNC_BlueprintCallable)
		.Event("PlayDiscoveredSound", FUNC_BlueprintCallable)
		.Event<bool>("PlayDockingSound", FUNC_BlueprintCallable, {"bLive"})
		.Event("PlayPassiveSound", FUNC_BlueprintCallable)
		.Event("PlayStandardSound", FUNC_BlueprintCallable)
		.Event("PlayTravelWormholeSound", FUNC_BlueprintCallable)
		.Event<bool>("PlayTravelingSound", FUNC_BlueprintCallable, {"bLive"})
		.Event<bool>("PlayUndockingSound", FUNC_BlueprintCallable, {"bLive"})
		.RemoteCall("Server_DockToPlanet", &AUnit::Server_DockToPlanet_Implementation, OrderCall,
			&AUnit::Server_DockToPlanet_Validate, {"Socket"})
		.RemoteCall("Server_EnterOrbit", &AUnit::Server_EnterOrbit_Implementation, OrderCall,
			&AUnit::Server_EnterOrbit_Validate, {"localTargetPlanet"})
		.RemoteCall("Server_UndockFromPlanet", &AUnit::Server_UndockFromPlanet_Implementation, OrderCall,
			&AUnit::Server_UndockFromPlanet_Validate)
		.Event("ShowUnitInfobox", FUNC_BlueprintCallable)
		.Event("StopTravelingSound", FUNC_BlueprintCallable);
}

AUnit::AUnit()
{
	// Must be set in the constructor: without it the later SetActorTickEnabled calls have no
	// effect and the unit never moves.
	PrimaryActorTick.bCanEverTick = true;
	CreateComponents();
	SetReplicates(true);
}

// Builds a flat component tree: the mesh, infobox, lowest point and arrow hang directly from Root,
// so moving the actor carries them all along.
void AUnit::CreateComponents()
{
	Root = CreateDefaultSubobject<USceneComponent>(FName("Root"));
	SetRootComponent(Root);
	SkelMesh = CreateDefaultSubobject<USkeletalMeshComponent>(FName("Skeletal Mesh"));
	SkelMesh->SetupAttachment(Root);
	Infobox = CreateDefaultSubobject<UWidgetComponent>(FName("Infobox"));
	Infobox->SetupAttachment(Root);
	LowestPoint = CreateDefaultSubobject<USceneComponent>(FName("Lowest Point"));
	LowestPoint->SetupAttachment(Root);
	FacingDirection = CreateDefaultSubobject<UArrowComponent>(FName("Facing Direction"));
	FacingDirection->SetupAttachment(Root);

	// Units overlap what is static, so they never block another unit's line of sight, which traces that channel.
	SkelMesh->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	SkelMesh->SetGenerateOverlapEvents(true);
	// The profile replaces the responses to every channel, so the exception for the static channel
	// has to come after it; in the other order the overlap would be lost.
	SkelMesh->SetCollisionProfileName(FName("BlockAllDynamic"));
	SkelMesh->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Overlap);
	// The arguments are pitch, yaw and roll. A yaw of -90 turns the mesh's own +Y axis onto the
	// unit's +X, the axis along which IdleStep moves it forward.
	SkelMesh->SetRelativeRotation(FRotator(0.0f, -90.0f, 0.0f));

	Infobox->SetVisibility(false, true);
	Infobox->SetWidgetSpace(EWidgetSpace::Screen);
	FacingDirection->SetHiddenInGame(true, true);
}

// PlanetSocket and SocketToDockTo are not in this list. That is why Net_DockToPlanet carries the
// slot's name as a parameter and its implementation stores it on each receiving machine.
void AUnit::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AUnit, PlanetOrbiting);
	DOREPLIFETIME(AUnit, OwningPlayerID);
	DOREPLIFETIME(AUnit, SpawnedPlayerID);
	DOREPLIFETIME(AUnit, OriginalOwner);
	DOREPLIFETIME(AUnit, bTravelling);
	DOREPLIFETIME(AUnit, Rotation);
	DOREPLIFETIME(AUnit, Location);
	DOREPLIFETIME(AUnit, PlanetLocation);
	DOREPLIFETIME(AUnit, QuatRotation);
	DOREPLIFETIME(AUnit, TravellingSpeed);
	DOREPLIFETIME(AUnit, RotateSpeed);
	DOREPLIFETIME(AUnit, Duration);
	DOREPLIFETIME(AUnit, TargetPlanet);
	DOREPLIFETIME(AUnit, bTravelStarted);
	DOREPLIFETIME(AUnit, bMarkedForDestruction);
	DOREPLIFETIME(AUnit, bDocked);
	DOREPLIFETIME(AUnit, Type);
	DOREPLIFETIME(AUnit, bAttacking);
	DOREPLIFETIME(AUnit, bAttacked);
	DOREPLIFETIME(AUnit, MovementSpeedCurrent);
	DOREPLIFETIME(AUnit, MovementSpeedStorage);
	DOREPLIFETIME(AUnit, bTargetInSight);
	DOREPLIFETIME(AUnit, MovementY);
	DOREPLIFETIME(AUnit, bMoving);
}

void AUnit::BeginPlay()
{
	Super::BeginPlay();
	SetActorTickEnabled(true);
	UWorld* World = GetWorld();
	// The engine keeps a game mode on the server only, so this is null on a client. It is also
	// null when the running mode is of another class, as GameState is for another state class.
	GameMode = World ? Cast<AOrvalis_GameMode>(World->GetAuthGameMode()) : nullptr;
	GameState = World ? Cast<AOrvalis_GameState>(World->GetGameState()) : nullptr;
	PlayConstructionSound();
	PlayStandardSound();
}

// Links unit and planet in both directions: the pointer steers IdleStep, and the planet's list is
// what EnterOrbit and docking later remove the unit from. A null planet leaves the unit unplaced.
void AUnit::Init(APlanet* PlanetToOrbit)
{
	if (!PlanetToOrbit)
	{
		return;
	}
	PlanetOrbiting = PlanetToOrbit;
	PlanetToOrbit->OrbitingUnits.Add(this);
}

// Projects the location onto a sphere of fixed radius around the planet, or around the world
// origin when no planet is set. With the centre at the origin, (0, 0, 2000) gives the normal (0,
// 0, 1) and the surface point (0, 0, 500). The result is true in every case.
bool AUnit::GetSurfaceLocationAndNormalAt(FVector UnitLocation, FVector& SurfaceLocation, FVector& SurfaceNormal)
{
	const FVector Centre = PlanetOrbiting ? PlanetOrbiting->K2_GetActorLocation() : FVector::ZeroVector;
	FVector Normal = UnitLocation - Centre;
	Normal.Normalize(1e-8f);
	SurfaceNormal = Normal;
	SurfaceLocation = Centre + Normal * SurfaceDistance;
	return true;
}

// Moves a journey through its stages, then makes one move. In the frame where TestLineOfSight
// first finds the target the unit still drifts; the next frame restores the saved speed, sets
// bTravelling and flies. Since both flags are replicated, a client can take up the journey at
// whatever stage they show.
void AUnit::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	if (bTravelStarted)
	{
		if (bTargetInSight)
		{
			MovementSpeedCurrent = MovementSpeedStorage;
			bTravelling = true;
		}
		else
		{
			TestLineOfSight();
		}
	}
	// A client may hold the journey's flags a moment before the target's reference resolves: it circles meanwhile.
	if (bTravelling && TargetPlanet)
	{
		TravelStep(DeltaSeconds);
	}
	else
	{
		IdleStep(DeltaSeconds);
	}
}

// Traces from the unit's lowest point to the target's centre. Its outcome is either
// bTargetInSight, which Tick acts on in the next frame, or a changed drift speed while something
// else is in the way.
void AUnit::TestLineOfSight()
{
	UWorld* World = GetWorld();
	if (!World || !TargetPlanet)
	{
		return;
	}
	FHitResult Hit;
	if (!World->LineTraceSingleByChannel(
			Hit, LowestPoint->GetComponentLocation(), TargetPlanet->K2_GetActorLocation(), ECC_WorldStatic))
	{
		// A trace that hits nothing, not even the target, decides nothing: flag and speed stay as
		// they are and the next frame tries again.
		return;
	}
	if (Hit.GetActor() == TargetPlanet)
	{
		bTargetInSight = true;
	}
	else
	{
		// Only the current speed is replaced. The one saved by EnterOrbit stays in
		// MovementSpeedStorage: with 20 at the start, the unit drifts at 120 while blocked and
		// gets its 20 back once the target is seen.
		MovementSpeedCurrent = BlockedSightSpeed;
	}
}

// Takes one step towards the target's present position, so a moving planet is followed.
// TargetPlanet must not be null, which Tick checks before the call.
void AUnit::TravelStep(float DeltaSeconds)
{
	const FVector Target = TargetPlanet->K2_GetActorLocation();
	const FVector Here = GetActorLocation();
	Rotation = UKismetMathLibrary::RInterpTo(
		GetActorRotation(), UKismetMathLibrary::MakeRotFromX(Target - Here), DeltaSeconds, RotateSpeed);
	// The step is a share of the distance left, frame time times speed, so the unit slows as it
	// nears. With a speed of 0.5 and a frame of 0.02 s the share is 0.01: from 1000 units away it
	// moves 10, then 9.9 in the next frame.
	Location = UKismetMathLibrary::VInterpTo(Here, Target, DeltaSeconds, TravellingSpeed);
	SetActorLocationAndRotation(Location, Rotation);
}

// Moves the unit one step along its own axes, then turns it upright over the planet again. The
// turn comes second because it needs the new position.
void AUnit::IdleStep(float DeltaSeconds)
{
	MovementY += static_cast<float>(rand()) * DriftPerRandStep - DriftHalfRange;
	FVector Direction(1.0f, MovementY, 0.0f);
	// Scaled to length one so that the drift changes the heading but not the speed. A MovementY of
	// 0.75 gives (0.8, 0.6, 0): at speed 20 and a frame of 0.05 s the unit moves 1 unit in all,
	// 0.8 forward and 0.6 sideways.
	Direction.Normalize(1e-8f);
	AddActorLocalOffset(Direction * MovementSpeedCurrent * DeltaSeconds);
	if (!PlanetOrbiting)
	{
		return;
	}
	// Keep the up axis pointing away from the planet's centre, so each forward step follows the sphere around it.
	const FVector Up = GetActorLocation() - PlanetOrbiting->K2_GetActorLocation();
	const FVector Forward = GetRootComponent() ? GetRootComponent()->GetForwardVector() : FVector(1.0f, 0.0f, 0.0f);
	// The up axis is kept exactly and the forward axis is bent to stand at a right angle to it, so
	// the heading survives as far as the sphere allows.
	SetActorRotation(UKismetMathLibrary::MakeRotFromZX(Up, Forward));
}

// Runs in full only with authority; a client merely sends the request and learns the outcome from
// the replicated fields. An order that fails a check is dropped without a message.
void AUnit::EnterOrbit(APlanet* localTargetPlanet)
{
	if (!HasAuthority())
	{
		Server_EnterOrbit(localTargetPlanet);
		return;
	}
	// Adjacency is measured from PlanetOrbiting, which becomes the destination at departure. A
	// unit that left A for B and is still flying can therefore be sent on to C only if C is next
	// to B.
	if (!localTargetPlanet || !PlanetOrbiting || !PlanetOrbiting->AdjacentPlanets.Contains(localTargetPlanet))
	{
		return;
	}
	// A docked structure would stay attached in its slot and listed at the old planet: it must undock first.
	if (bDocked)
	{
		return;
	}
	// This must come before PlanetOrbiting is overwritten below, or the unit would be taken off
	// the new planet's list and stay on the old one's.
	PlanetOrbiting->OrbitingUnits.Remove(this);
	TargetPlanet = localTargetPlanet;
	TargetPlanet->OrbitingUnits.Add(this);
	PlanetOrbiting = TargetPlanet;
	// Saved before TestLineOfSight can replace the current speed; Tick copies it back once the
	// target is in sight.
	MovementSpeedStorage = MovementSpeedCurrent;
	bTravelStarted = true;
	ReportJourneyToFirstPlayer();
	SetActorTickEnabled(true);
}

// Player index 0 is looked up on the machine that carried out the order, as EnterOrbit gets here
// only with authority. If that controller is of another class or absent, nothing happens.
void AUnit::ReportJourneyToFirstPlayer()
{
	if (AMousePlayerController* FirstPlayer =
			Cast<AMousePlayerController>(UGameplayStatics::GetPlayerController(this, 0)))
	{
		FirstPlayer->TravelSoundParticle();
	}
}

// Sends the request on; the slot itself is tested in Net_DockToPlanet_Implementation. A set
// PlanetSocket marks a request as pending or done, so a second call changes nothing.
void AUnit::DockToPlanet(FName Socket)
{
	if (!PlanetSocket.IsNone() || bDocked)
	{
		return;
	}
	// Set before the call goes out, since the implementation clears it again when the slot is not
	// free. Setting it afterwards could overwrite that answer.
	PlanetSocket = Socket;
	if (HasAuthority())
	{
		Net_DockToPlanet(Socket);
	}
	else
	{
		Server_DockToPlanet(Socket);
	}
}

// Changes no state here. Whether the unit is docked at all is tested in
// Net_UndockFromPlanet_Implementation, on each machine that runs it.
void AUnit::UndockFromPlanet()
{
	if (HasAuthority())
	{
		Net_UndockFromPlanet();
	}
	else
	{
		Server_UndockFromPlanet();
	}
}

// This and the four wrappers below only hand the call to the engine by name. The flags given in
// DescribeClass decide where the matching _Implementation runs.
void AUnit::Server_EnterOrbit(APlanet* localTargetPlanet)
{
	ProcessEventByName(NAME_Server_EnterOrbit, localTargetPlanet);
}

void AUnit::Server_DockToPlanet(FName Socket)
{
	ProcessEventByName(NAME_Server_DockToPlanet, Socket);
}

void AUnit::Server_UndockFromPlanet()
{
	ProcessEventByName(NAME_Server_UndockFromPlanet);
}

void AUnit::Net_DockToPlanet(FName Socket)
{
	ProcessEventByName(NAME_Net_DockToPlanet, Socket);
}

void AUnit::Net_UndockFromPlanet()
{
	ProcessEventByName(NAME_Net_UndockFromPlanet);
}

// With no requesting client the order goes straight to EnterOrbit, which still makes its own
// checks. A client's order must pass MayClientEnterOrbit first.
void AUnit::Server_EnterOrbit_Implementation(APlanet* localTargetPlanet)
{
	AMousePlayerController* Client = RequestingClientOf(*this);
	if (!Client)
	{
		EnterOrbit(localTargetPlanet);
		return;
	}
	if (!MayClientEnterOrbit(*Client, *this, localTargetPlanet))
	{
		return;
	}
	EnterOrbit(localTargetPlanet);
	// EnterOrbit returns nothing, so its outcome is read from the fields: after an order refused
	// for a docked unit or a planet that is not adjacent, PlanetOrbiting has not moved to the
	// target and no journey is recorded.
	if (bTravelStarted && PlanetOrbiting == localTargetPlanet)
	{
		RecordJourney(*Client, *this);
	}
}

// Accepts every call, as the other validators do. In Unreal a false here would drop the caller's
// connection; a breach of the game's rules is instead handled in the implementation, where the
// order is simply ignored.
bool AUnit::Server_EnterOrbit_Validate(APlanet* localTargetPlanet)
{
	return true;
}

// Calls Net_DockToPlanet directly rather than DockToPlanet, so the pending mark in PlanetSocket is
// not consulted here. The mark is set on the machine that asked.
void AUnit::Server_DockToPlanet_Implementation(FName Socket)
{
	if (AMousePlayerController* Client = RequestingClientOf(*this); Client && !MayClientDock(*Client, *this, Socket))
	{
		return;
	}
	Net_DockToPlanet(Socket);
}

bool AUnit::Server_DockToPlanet_Validate(FName Socket)
{
	return true;
}

void AUnit::Server_UndockFromPlanet_Implementation()
{
	if (AMousePlayerController* Client = RequestingClientOf(*this); Client && !MayClientUndock(*Client, *this))
	{
		return;
	}
	Net_UndockFromPlanet();
}

bool AUnit::Server_UndockFromPlanet_Validate()
{
	return true;
}

// Structs maps a slot's name to whether it is free. Find gives null for an unknown slot, false for
// a taken one and true for a free one, and only the last docks the unit. Docking at a free slot
// turns its entry from true to false, and undocking turns it back.
void AUnit::Net_DockToPlanet_Implementation(FName Socket)
{
	APlanet* Planet = PlanetOrbiting;
	const bool* bSlotFree = Planet ? Planet->Structs.Find(Socket) : nullptr;
	// Each machine decides on its own slot table, which is not replicated.
	if (bSlotFree && *bSlotFree)
	{
		PlayDockingSound(false);
		AttachToActor(Planet, FAttachmentTransformRules::SnapToTargetNotIncludingScale, Socket);
		// A docked unit must not tick: IdleStep or TravelStep would move it out of the slot it has
		// just been attached to.
		SetActorTickEnabled(false);
		bDocked = true;
		Planet->Structs.Add(Socket, false);
		Planet->OrbitingUnits.Remove(this);
		Planet->DockedUnits.Add(this);
		// Undocking needs this name to free the right slot, and a machine that did not make the
		// request has not stored it yet.
		PlanetSocket = Socket;
	}
	else
	{
		// Clears the pending mark, so that DockToPlanet accepts another request on this machine.
		PlanetSocket = NAME_None;
	}
	SocketToDockTo = NAME_None;
}

bool AUnit::Net_DockToPlanet_Validate(FName Socket)
{
	return true;
}

// Reverses docking step by step. PlanetOrbiting is left alone while docked, so it still names the
// planet whose slot has to be freed.
void AUnit::Net_UndockFromPlanet_Implementation()
{
	// Without this test a unit that is not docked would enter a free slot under the empty name
	// into the planet's table.
	if (!bDocked)
	{
		return;
	}
	PlayUndockingSound(false);
	bDocked = false;
	// The unit keeps its place and heading in the world, and IdleStep carries on from there once
	// ticking is back on.
	DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	SetActorTickEnabled(true);
	if (APlanet* Planet = PlanetOrbiting)
	{
		// Must come before PlanetSocket is cleared below, as it is the only record here of which
		// slot to free.
		Planet->Structs.Add(PlanetSocket, true);
		Planet->OrbitingUnits.Add(this);
		Planet->DockedUnits.Remove(this);
	}
	PlanetSocket = NAME_None;
	bUndocking = false;
}

bool AUnit::Net_UndockFromPlanet_Validate()
{
	return true;
}

// This and the functions that follow have no body in C++: DescribeClass registers them as events
// for the content to fill, and bLive is passed through unchanged.
void AUnit::HideUnitInfobox()
{
	ProcessEventByName(NAME_HideUnitInfobox);
}
void AUnit::PlayActiveSound(bool bLive)
{
	ProcessEventByName(NAME_PlayActiveSound, bLive);
}
void AUnit::PlayCollapseSound()
{
	ProcessEventByName(NAME_PlayCollapseSound);
}
void AUnit::PlayConstructionSound()
{
	ProcessEventByName(NAME_PlayConstructionSound);
}
void AUnit::PlayDestroyedSound()
{
	ProcessEventByName(NAME_PlayDestroyedSound);
}
void AUnit::PlayDiscoveredSound()
{
	ProcessEventByName(NAME_PlayDiscoveredSound);
}
void AUnit::PlayDockingSound(bool bLive)
{
	ProcessEventByName(NAME_PlayDockingSound, bLive);
}
void AUnit::PlayPassiveSound()
{
	ProcessEventByName(NAME_PlayPassiveSound);
}
void AUnit::PlayStandardSound()
{
	ProcessEventByName(NAME_PlayStandardSound);
}
void AUnit::PlayTravelWormholeSound()
{
	ProcessEventByName(NAME_PlayTravelWormholeSound);
}
void AUnit::PlayTravelingSound(bool bLive)
{
	ProcessEventByName(NAME_PlayTravelingSound, bLive);
}
void AUnit::PlayUndockingSound(bool bLive)
{
	ProcessEventByName(NAME_PlayUndockingSound, bLive);
}
void AUnit::ShowUnitInfobox()
{
	ProcessEventByName(NAME_ShowUnitInfobox);
}
void AUnit::StopTravelingSound()
{
	ProcessEventByName(NAME_StopTravelingSound);
}
