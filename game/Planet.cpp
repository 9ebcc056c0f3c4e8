/*
 * Builds a map planet from its components, replicates its units, neighbours and docking slots, and
 * ends the flight of units that arrive. BeginPlay seeds the slot table and binds the atmosphere's
 * overlap event, through which arrivals reach OnPlanetAtmosphereBeginOverlap. That handler changes
 * the arriving unit's travel state directly. The look of the planet, its outline and its infobox
 * are left to content: the methods for them only forward to events found by name.
 */
#include "game/Planet.h"

#include "engine/actor/Light.h"
#include "engine/actor/MaterialInstance.h"
#include "engine/object/ClassBuilder.h"
#include "game/MousePlayerController.h"
#include "game/Unit.h"

IMPLEMENT_ENUM(VisibilityState, "/Script/UE4_Orvalis")
IMPLEMENT_CLASS(APlanet, "/Script/UE4_Orvalis")

namespace
{
// Each text must match an event declared in DescribeClass, since the wrappers at the end of the
// file find their events by these names alone.
const FName NAME_HidePlanetInfobox("HidePlanetInfobox");
const FName NAME_HidePlanetOutline("HidePlanetOutline");
const FName NAME_SetPlanetMaterial("SetPlanetMaterial");
const FName NAME_ShowPlanetInfobox("ShowPlanetInfobox");
const FName NAME_ShowPlanetOutline("ShowPlanetOutline");
}

void APlanet::DescribeClass(TClassBuilder<APlanet>& Class)
{
	// The twelve properties flagged CPF_Net are the twelve listed in GetLifetimeReplicatedProps;
	// keep both in step. State and Structs are in neither, so a change to them stays on its
	// machine.
	Class.Flags(CLASS_Config)
		.Config("Engine")
		.Property("ID", &APlanet::ID, CPF_Net | CPF_BlueprintReadWrite)
		.Property("PlanetType", &APlanet::PlanetType)
		.Property("AtmosphereType", &APlanet::AtmosphereType)
		.Property("State", &APlanet::State, CPF_BlueprintReadOnly)
		.Property("AdjacentPlanets", &APlanet::AdjacentPlanets, CPF_Net | CPF_Edit)
		.Property("Mesh", &APlanet::Mesh, CPF_VisibleAnywhere | CPF_BlueprintReadOnly)
		.Property("Atmosphere", &APlanet::Atmosphere, CPF_Net | CPF_VisibleAnywhere | CPF_BlueprintReadOnly)
		.Property("Outline", &APlanet::Outline, CPF_Net | CPF_VisibleAnywhere | CPF_BlueprintReadOnly)
		.Property("Infobox", &APlanet::Infobox, CPF_VisibleAnywhere | CPF_BlueprintReadOnly)
		.Property("bIsAtmosphere", &APlanet::bIsAtmosphere, CPF_Edit)
		.Property("OrbitingUnits", &APlanet::OrbitingUnits, CPF_Net | CPF_BlueprintReadWrite)
		.Property("DockedUnits", &APlanet::DockedUnits, CPF_Net | CPF_BlueprintReadWrite)
		.Property("Structs", &APlanet::Structs)
		.Property("Struct1", &APlanet::Struct1, CPF_Net)
		.Property("Struct2", &APlanet::Struct2, CPF_Net)
		.Property("Struct3", &APlanet::Struct3, CPF_Net)
		.Property("bStruct1Available", &APlanet::bStruct1Available, CPF_Net | CPF_BlueprintReadWrite)
		.Property("bStruct2Available", &APlanet::bStruct2Available, CPF_Net | CPF_BlueprintReadWrite)
		.Property("bStruct3Available", &APlanet::bStruct3Available, CPF_Net | CPF_BlueprintReadWrite)
		.Property("PlanetDiameter", &APlanet::PlanetDiameter, CPF_Edit | CPF_Private)
		.Property("Atmospherethickness", &APlanet::Atmospherethickness, CPF_Edit | CPF_Private)
		.Property("bComputeFalloffParams", &APlanet::bComputeFalloffParams, CPF_Edit | CPF_Private)
		.Property("SurfaceMaterial", &APlanet::SurfaceMaterial, CPF_Edit | CPF_Private)
		.Property("AtmosphereMaterial", &APlanet::AtmosphereMaterial, CPF_Edit | CPF_Private)
		.Property("LightSource", &APlanet::LightSource, CPF_Edit | CPF_Private)
		.Function("SetupDefaultValues", &APlanet::SetupDefaultValues)
		.Function("OnPlanetAtmosphereBeginOverlap", &APlanet::OnPlanetAtmosphereBeginOverlap, FUNC_None,
			{"OverlappedComp", "OtherActor", "OtherComp", "OtherBodyIndex", "bFromSweep", "SweepResult"})
		.Event("HidePlanetInfobox")
		.Event("HidePlanetOutline", FUNC_BlueprintCallable)
		.Event<FString, FString>("SetPlanetMaterial", FUNC_BlueprintCallable, {"SurfaceType", "AtmoType"})
		.Event<AMousePlayerController*>("ShowPlanetInfobox", FUNC_None, {"Player"})
		.Event("ShowPlanetOutline", FUNC_BlueprintCallable);
}

APlanet::APlanet()
{
	PrimaryActorTick.bCanEverTick = true;

	Mesh = CreateDefaultSubobject<UStaticMeshComponent>(FName("Planet"));
	// The mesh becomes the root before the others attach to it, so moving the planet moves them
	// all.
	SetRootComponent(Mesh);
	// Keep the subobject names as spelled: content derived from the class refers to components by
	// name.
	Atmosphere = CreateDefaultSubobject<UStaticMeshComponent>(FName("Atmopshere"));
	Outline = CreateDefaultSubobject<UStaticMeshComponent>(FName("Outline"));
	Infobox = CreateDefaultSubobject<UWidgetComponent>(FName("Infobox"));

	Atmosphere->SetupAttachment(Mesh);
	Infobox->SetupAttachment(Mesh);
	Outline->SetupAttachment(Mesh);

	ApplyCollisionSettings();

	// The member initialisers have already run, so this reads 3.0 and gives true. At 0 or below
	// the atmosphere would be hidden, together with whatever is attached to it.
	bIsAtmosphere = Atmospherethickness > 0.0f;
	if (!bIsAtmosphere)
	{
		Atmosphere->SetVisibility(false, true);
	}

	// Without this the actor does not replicate, and the property list below has no effect.
	SetReplicates(true);
}

void APlanet::ApplyCollisionSettings()
{
	// The mesh stops the cursor and the units' line of sight; the atmosphere only reports who enters it.
	Mesh->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	// The profile comes before the single-channel response, because applying a profile replaces
	// the responses set so far.
	Mesh->SetCollisionProfileName(FName("BlockAll"));
	Mesh->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Block);
	Mesh->SetGenerateOverlapEvents(true);

	Atmosphere->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	Atmosphere->SetCollisionProfileName(FName("OverlapAllDynamic"));
	Atmosphere->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Overlap);
	// An overlap is reported only if both components generate overlap events, so an arriving
	// unit's component needs the setting as well.
	Atmosphere->SetGenerateOverlapEvents(true);

	// The outline is for display only; with collision on, it could get in the way of traces meant
	// for the mesh.
	Outline->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Outline->SetGenerateOverlapEvents(false);
}

void APlanet::BeginPlay()
{
	Super::BeginPlay();
	// With the defaults the table ends up as Struct1, Struct2 and Struct3, all true. Names are the
	// keys, so two slots with the same name would share one entry and the later flag would win.
	Structs.Add(Struct1, bStruct1Available);
	Structs.Add(Struct2, bStruct2Available);
	Structs.Add(Struct3, bStruct3Available);
	// Replication may have set the reference to none before this copy began play.
	if (Atmosphere)
	{
		// The handler must be a reflected function for a dynamic binding, hence its entry in
		// DescribeClass.
		Atmosphere->OnComponentBeginOverlap.AddDynamic(this, &APlanet::OnPlanetAtmosphereBeginOverlap);
	}
}

void APlanet::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(APlanet, OrbitingUnits);
	DOREPLIFETIME(APlanet, DockedUnits);
	DOREPLIFETIME(APlanet, AdjacentPlanets);
	DOREPLIFETIME(APlanet, ID);
	DOREPLIFETIME(APlanet, Struct1);
	DOREPLIFETIME(APlanet, Struct2);
	DOREPLIFETIME(APlanet, Struct3);
	DOREPLIFETIME(APlanet, bStruct1Available);
	DOREPLIFETIME(APlanet, bStruct2Available);
	DOREPLIFETIME(APlanet, bStruct3Available);
	DOREPLIFETIME(APlanet, Atmosphere);
	DOREPLIFETIME(APlanet, Outline);
}

void APlanet::SetupDefaultValues()
{
	// Both type names must be filled in before this call; until then they are empty strings.
	SetPlanetMaterial(PlanetType, AtmosphereType);
}

// Of the arguments only OtherActor matters. A unit is taken in only if it is already listed in
// OrbitingUnits and has this planet as its target, so whoever sends it here must set up both
// first.
void APlanet::OnPlanetAtmosphereBeginOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor,
	UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult)
{
	// The cast gives null for anything that is not a unit, and the test below checks that first,
	// before it reads TargetPlanet.
	AUnit* Unit = Cast<AUnit>(OtherActor);
	// Units passing through on their way elsewhere, or idling in and out of the atmosphere, fly on.
	if (!Unit || !OrbitingUnits.Contains(Unit) || Unit->TargetPlanet != this)
	{
		return;
	}
	Unit->StopTravelingSound();
	HidePlanetOutline();

	// Puts back the speed kept in MovementSpeedStorage, replacing whatever the journey left as the
	// current speed.
	Unit->MovementSpeedCurrent = Unit->MovementSpeedStorage;
	Unit->bTravelling = false;
	Unit->bTravelStarted = false;
	Unit->bMoving = false;
	Unit->bTargetInSight = false;
	// The order matters: the target is copied to PlanetOrbiting, the location is read through that
	// copy, and only then is the target cleared. With the target null, a further overlap with this
	// atmosphere fails the test above and changes nothing.
	Unit->PlanetOrbiting = Unit->TargetPlanet;
	Unit->PlanetLocation = Unit->PlanetOrbiting->K2_GetActorLocation();
	Unit->TargetPlanet = nullptr;
}

void APlanet::HidePlanetInfobox()
{
	ProcessEventByName(NAME_HidePlanetInfobox);
}

void APlanet::HidePlanetOutline()
{
	ProcessEventByName(NAME_HidePlanetOutline);
}

void APlanet::SetPlanetMaterial(const FString& SurfaceType, const FString& AtmoType)
{
	// The event is declared with FString parameters, so it receives copies and the caller's
	// strings stay as they are.
	ProcessEventByName(NAME_SetPlanetMaterial, FString(SurfaceType), FString(AtmoType));
}

void APlanet::ShowPlanetInfobox(AMousePlayerController* Player)
{
	// The argument type must agree with the parameter declared for this event in DescribeClass.
	ProcessEventByName(NAME_ShowPlanetInfobox, Player);
}

void APlanet::ShowPlanetOutline()
{
	ProcessEventByName(NAME_ShowPlanetOutline);
}
