// Units enter the match through SpawnUnit, leave it through DestroyUnit and change hands through the takeover by
// docked landing craft and the hand-back when a landing craft is destroyed; all of it on the server. After each,
// a unit's engine owner, its OwningPlayerID and its place in that player's OwningUnits agree.

#include "game/MousePlayerController.h"

#include "engine/world/World.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Structure_LandingCraft.h"

#include <cmath>
#include <memory>

namespace
{
// Units are placed this far along X from their planet's centre, whatever the planet's size.
constexpr float SpawnOffsetX = 500.0f;

AOrvalis_PlayerState* PlayerStateOf(const APlayerController* Controller)
{
	return Controller ? Cast<AOrvalis_PlayerState>(Controller->PlayerState) : nullptr;
}

// The price on the class's defaults; negative when the class makes no units.
float ConstructionPriceOf(UClass* UnitClass)
{
	const AUnit* Defaults = UnitClass ? UnitClass->GetDefaultObject<AUnit>() : nullptr;
	return Defaults ? Defaults->ConstructionCost : -1.0f;
}
}

AUnit* AMousePlayerController::SpawnUnit(TSubclassOf<AUnit> UnitClass, int32 PlanetID)
{
	if (!HasAuthority())
	{
		Server_SpawnUnit(UnitClass, PlanetID);
		return nullptr;
	}
	UClass* Class = UnitClass.Get();
	UWorld* World = GetWorld();
	if (!Class || !World || !GameMode || !GameMode->Planets.IsValidIndex(PlanetID) || !GameMode->Planets[PlanetID])
	{
		return nullptr;
	}
	APlanet* Planet = GameMode->Planets[PlanetID];
	const USceneComponent* PlanetRoot = Planet->GetRootComponent();
	FVector Location = PlanetRoot ? PlanetRoot->GetComponentLocation() : FVector::ZeroVector;
	Location.X += SpawnOffsetX;
	AUnit* Unit = World->SpawnActor<AUnit>(Class, Location, FRotator::ZeroRotator);
	if (!Unit)
	{
		return nullptr;
	}
	Unit->Init(Planet);
	Unit->SetOwner(this);
	Unit->OwningPlayerID = GetOwnPlayerID();
	Unit->SpawnedPlayerID = GetOwnPlayerID();
	if (MyPlayerState)
	{
		MyPlayerState->OwningUnits.Add(Unit);
		MyPlayerState->VisibleUnits.Add(Unit);
	}
	return Unit;
}

void AMousePlayerController::Server_SpawnUnit_Implementation(TSubclassOf<AUnit> UnitClass, int32 PlanetID)
{
	if (MayClientSpawn(UnitClass, PlanetID))
	{
		SpawnUnit(UnitClass, PlanetID);
	}
}

bool AMousePlayerController::MayClientSpawn(TSubclassOf<AUnit> UnitClass, int32 PlanetID)
{
	// A client builds only where he is (his home planet, or a planet where one of his units is) and pays the class's
	// price from the balance the server holds; his own machine's payment never reaches the server.
	UClass* Class = UnitClass.Get();
	if (!Class || !MyPlayerState || !GameMode || !GameMode->Planets.IsValidIndex(PlanetID))
	{
		GetLog().Warning("{}: Server_SpawnUnit refused: no unit class or no planet {}", GetName(), PlanetID);
		return false;
	}
	const APlanet* Planet = GameMode->Planets[PlanetID];
	const bool bAtHome = PlanetID == MyPlayerState->HomePlanet;
	const bool bPresent = MyPlayerState->OwningUnits.ContainsByPredicate([this, Planet](const AUnit* Unit) {
		return IsValid(Unit) && Unit->OwningPlayerID == GetOwnPlayerID() && Planet && Unit->PlanetOrbiting == Planet;
	});
	if (!bAtHome && !bPresent)
	{
		GetLog().Warning("{}: Server_SpawnUnit refused: the player has nothing at planet {}", GetName(), PlanetID);
		return false;
	}
	const float Price = ConstructionPriceOf(Class);
	const float Remaining = MyPlayerState->Resources - Price;
	if (!std::isfinite(Price) || Price < 0.0f || !(Remaining >= 0.0f))
	{
		GetLog().Warning("{}: Server_SpawnUnit refused: {} costs {}, the player holds {}", GetName(), Class->GetName(), Price,
			MyPlayerState->Resources);
		return false;
	}
	MyPlayerState->Resources = Remaining;
	return true;
}

void AMousePlayerController::DestroyUnit(AUnit* UnitToDestroy)
{
	if (!UnitToDestroy)
	{
		return;
	}
	if (!HasAuthority())
	{
		Server_DestroyUnit(UnitToDestroy);
		return;
	}
	if (Cast<AStructure_LandingCraft>(UnitToDestroy))
	{
		HandBackUnitsDockedWith(UnitToDestroy);
	}
	if (APlanet* Planet = UnitToDestroy->PlanetOrbiting)
	{
		(UnitToDestroy->bDocked ? Planet->DockedUnits : Planet->OrbitingUnits).Remove(UnitToDestroy);
	}
	if (AOrvalis_PlayerState* OwnerState = PlayerStateOf(Cast<APlayerController>(UnitToDestroy->GetOwner())))
	{
		OwnerState->OwningUnits.Remove(UnitToDestroy);
		OwnerState->VisibleUnits.Remove(UnitToDestroy);
	}
	if (MyPlayerState)
	{
		MyPlayerState->VisibleUnits.Remove(UnitToDestroy);
		MyPlayerState->OwningUnits.Remove(UnitToDestroy);
	}
	UnitToDestroy->Destroy();
}

void AMousePlayerController::HandBackUnitsDockedWith(const AUnit* LandingCraft)
{
	const APlanet* Planet = LandingCraft->PlanetOrbiting;
	if (!Planet)
	{
		return;
	}
	// Every unit docked there goes back to its builder, whoever owns it; landing craft keep their owners.
	const TArray<AActor*>& Docked = Planet->DockedUnits;
	for (int32 Index = 0; Index < Docked.Num(); ++Index)
	{
		AUnit* Unit = Cast<AUnit>(Docked[Index]);
		if (!Unit || Unit->Type == UnitType::Type_LandingCraft)
		{
			continue;
		}
		AOrvalis_PlayerState* FromState = PlayerStateOf(FindListedController(Unit->OwningPlayerID));
		APlayerController* Builder = FindListedController(Unit->SpawnedPlayerID);
		AOrvalis_PlayerState* BuilderState = PlayerStateOf(Builder);
		if (!FromState || !BuilderState)
		{
			continue;
		}
		FromState->OwningUnits.Remove(Unit);
		Unit->SetOwner(Builder);
		Unit->OwningPlayerID = Unit->SpawnedPlayerID;
		BuilderState->VisibleUnits.Add(Unit);
		BuilderState->OwningUnits.Add(Unit);
	}
}

void AMousePlayerController::Server_DestroyUnit_Implementation(AUnit* UnitToDestroy)
{
	if (!MayClientDestroy(UnitToDestroy))
	{
		GetLog().Warning("{}: Server_DestroyUnit refused for {}: neither the player's own nor under his attack", GetName(),
			UnitToDestroy ? UnitToDestroy->GetName() : FString("none"));
		return;
	}
	DestroyUnit(UnitToDestroy);
}

bool AMousePlayerController::MayClientDestroy(const AUnit* Unit) const
{
	// A client destroys his own units, and foreign ones only as an attack allows: one of his hunters at the
	// target's planet for a ship, one of his bombers there for a structure.
	if (!IsValid(Unit) || !MyPlayerState)
	{
		return false;
	}
	const int32 SenderID = GetOwnPlayerID();
	if (Unit->OwningPlayerID == SenderID)
	{
		return true;
	}
	return MyPlayerState->OwningUnits.ContainsByPredicate([Unit, SenderID](const AUnit* Attacker) {
		return IsValid(Attacker) && Attacker->OwningPlayerID == SenderID && Attacker->PlanetOrbiting &&
			Attacker->PlanetOrbiting == Unit->PlanetOrbiting && CanAttack(Attacker, Unit);
	});
}

void AMousePlayerController::ProcessUnitSabotage()
{
	if (!HasAuthority())
	{
		Server_ProcessUnitSabotage();
		return;
	}
	if (!MyPlayerState)
	{
		return;
	}
	// Units taken over during the walk are appended and visited too.
	for (int32 Index = 0; Index < MyPlayerState->OwningUnits.Num(); ++Index)
	{
		AStructure_LandingCraft* LandingCraft = Cast<AStructure_LandingCraft>(MyPlayerState->OwningUnits[Index]);
		if (LandingCraft && LandingCraft->bDocked && LandingCraft->PlanetOrbiting)
		{
			TakeOverUnitsDockedWith(LandingCraft);
		}
	}
}

void AMousePlayerController::TakeOverUnitsDockedWith(AUnit* LandingCraft)
{
	const TArray<AActor*>& Docked = LandingCraft->PlanetOrbiting->DockedUnits;
	for (int32 Index = 0; Index < Docked.Num(); ++Index)
	{
		AUnit* Unit = Cast<AUnit>(Docked[Index]);
		APlayerController* FormerOwner = Unit ? Cast<APlayerController>(Unit->GetOwner()) : nullptr;
		AOrvalis_PlayerState* FormerState = PlayerStateOf(FormerOwner);
		if (!FormerOwner || FormerOwner == this || !FormerState)
		{
			continue;
		}
		FormerState->OwningUnits.Remove(Unit);
		// The landing craft leaves the former owner's view, not the unit taken.
		FormerState->VisibleUnits.Remove(LandingCraft);
		Unit->HideUnitInfobox();
		Unit->SetOwner(this);
		Unit->OwningPlayerID = GetOwnPlayerID();
		MyPlayerState->VisibleUnits.Add(Unit);
		MyPlayerState->OwningUnits.Add(Unit);
	}
}

void AMousePlayerController::Server_ProcessUnitSabotage_Implementation()
{
	ProcessUnitSabotage();
}
