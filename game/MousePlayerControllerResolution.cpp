// The resolution of a phase that has begun, for this machine's own player, and the player's economy. Walks go by
// index and re-read the list's length, since the calls they make (content events, spawning, destruction) may change
// the lists; empty entries are passed over.

#include "game/MousePlayerController.h"

#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Spaceship_Scout.h"
#include "game/Structure_MaintenanceCentre.h"
#include "game/Structure_Refinery.h"

#include <cmath>

namespace
{
constexpr float BaseIncome = 5.0f;
constexpr float VisibilityDelaySeconds = 1.0f;
// Keep this below VisibilityDelaySeconds: ResolvePhase starts both timers in one pass when phase 4
// begins, so the takeover comes due at 0.3 seconds, before the visibility pass at 1 second.
constexpr float TakeoverDelaySeconds = 0.3f;

// Entries appended by Visit are visited too. If Visit removes the current entry, the one that
// slides into its place is passed over; ProcessUnitDestruction avoids that with its own backward
// walk.
template <class FVisit>
void ForEachUnit(const TArray<AUnit*>& Units, FVisit Visit)
{
	for (int32 Index = 0; Index < Units.Num(); ++Index)
	{
		if (AUnit* Unit = Units[Index])
		{
			Visit(Unit);
		}
	}
}

bool IsOnItsWay(const AUnit* Unit)
{
	return Unit->TargetPlanet && Unit->bTravelStarted;
}
}

void AMousePlayerController::Client_VisibilityChange_Implementation()
{
	ResolvePhase();
}

void AMousePlayerController::Server_VisibilityChange_Implementation()
{
	// The server resolves for its own player only: a client's orders live on the client, and the visibility pass
	// would overwrite the host's view of the planets with that client's.
	if (!IsLocalController())
	{
		GetLog().Warning("{}: Server_VisibilityChange from a client refused; each machine resolves its own player", GetName());
		return;
	}
	ResolvePhase();
}

// CurrentPhase is already the phase that has just begun: docking ordered while it was 3 is carried
// out here when it is 4.
void AMousePlayerController::ResolvePhase()
{
	if (!MyPlayerState)
	{
		return;
	}
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) { Unit->HideUnitInfobox(); });
	if (GameState && GameState->CurrentPhase == 5)
	{
		ProcessUnitConstruction();
	}
	if (GameState && (GameState->CurrentPhase == 2 || GameState->CurrentPhase == 3))
	{
		ProcessUnitDestruction();
	}
	if (GameState && GameState->CurrentPhase == 4)
	{
		ProcessMovement();
		ProcessDockingUndocking();
	}
	StartOneShotTimer(&AMousePlayerController::ProcessVisiblePlanetUnits, VisibilityDelaySeconds);
	// Round 1 is left out, so flags are reset and maintenance is given from the second round on.
	if (GameState && GameState->CurrentPhase == 1 && GameState->CurrentRound != 1)
	{
		ResetAbilities();
		ProcessMaintenance();
	}
}

void AMousePlayerController::GenerateResources()
{
	if (!MyPlayerState)
	{
		return;
	}
	// Only docked refineries add to the base: with two docked ones yielding 2 each and a third
	// undocked, the income is 5 + 2 + 2 = 9.
	float Income = BaseIncome;
	ForEachUnit(MyPlayerState->OwningUnits, [&Income](AUnit* Unit) {
		const AStructure_Refinery* Refinery = Cast<AStructure_Refinery>(Unit);
		if (Refinery && Refinery->bDocked)
		{
			Income += Refinery->ResourceGenerationPerRound;
		}
	});
	MyPlayerState->Resources += Income;
}

void AMousePlayerController::Client_GenerateResources_Implementation()
{
	GenerateResources();
}

void AMousePlayerController::SpendResources(float ResourcesToSpent)
{
	if (!HasAuthority())
	{
		Server_SpendResources(ResourcesToSpent);
		return;
	}
	if (!MyPlayerState)
	{
		return;
	}
	// A negative or non-finite amount would add resources or poison the balance; overspending is allowed.
	if (!std::isfinite(ResourcesToSpent) || ResourcesToSpent < 0.0f)
	{
		GetLog().Warning("{}: refused to spend {} resources", GetName(), ResourcesToSpent);
		return;
	}
	// With 3 held, spending 5 leaves -2, whereas ProcessUnitConstruction refuses a purchase that
	// would leave less than zero.
	MyPlayerState->Resources -= ResourcesToSpent;
}

void AMousePlayerController::Server_SpendResources_Implementation(float ResourcesToSpent)
{
	SpendResources(ResourcesToSpent);
}

// The mothership's order is served first, then the builders in list order, each against what is
// left. With 10 held, a mothership order of 6 leaves 4: a builder's order of 5 is then refused,
// while a later one of 3 still goes through. On a client the local balance is reduced and
// SpawnUnit only sends the request; the server charges its own balance in MayClientSpawn.
void AMousePlayerController::ProcessUnitConstruction()
{
	if (!MyPlayerState)
	{
		return;
	}
	AOrvalis_PlayerState* State = MyPlayerState;
	if (State->MothershipUnitToSpawn.Get())
	{
		// A difference that is not a number fails the comparison.
		const float Remaining = State->Resources - State->MothershipConstructingCost;
		if (Remaining >= 0.0f)
		{
			State->Resources = Remaining;
			SpawnUnit(State->MothershipUnitToSpawn, State->HomePlanet);
			State->MothershipUnitToSpawn = nullptr;
			State->MothershipConstructingCost = 0.0f;
		}
		else
		{
			// The order is not cleared, so it is tried again at the next construction phase.
			PlayNoResourcesSound();
		}
	}
	// On the server SpawnUnit appends to this very list, so its length must be read anew at each
	// step.
	for (int32 Index = 0; Index < State->OwningUnits.Num(); ++Index)
	{
		AUnit* Builder = State->OwningUnits[Index];
		if (!Builder || !Builder->bConstructing || !Builder->UnitToSpawn.Get())
		{
			continue;
		}
		const float Remaining = State->Resources - Builder->UnitToSpawnCC;
		// A NaN compares false with everything, so the less-than test alone would let it through
		// and ruin the balance.
		if (Remaining < 0.0f || std::isnan(Remaining))
		{
			PlayNoResourcesSound();
			continue;
		}
		State->Resources = Remaining;
		SpawnUnit(Builder->UnitToSpawn, Builder->PlanetOrbiting ? Builder->PlanetOrbiting->ID : INDEX_NONE);
		Builder->bConstructing = false;
		Builder->UnitToSpawn = nullptr;
		Builder->UnitToSpawnCC = 0.0f;
	}
}

void AMousePlayerController::ProcessUnitDestruction()
{
	if (!MyPlayerState)
	{
		return;
	}
	const TArray<AUnit*>& Units = MyPlayerState->OwningUnits;
	// Walking backwards means that a removal at or after Index shifts only entries already
	// visited.
	for (int32 Index = Units.Num() - 1; Index >= 0; --Index)
	{
		// On the host a destruction may take several units out of the list.
		if (Index >= Units.Num())
		{
			break;
		}
		AUnit* Attacker = Units[Index];
		AUnit* Target = Attacker ? Attacker->UnitToDestroy : nullptr;
		// When two attackers share a target, the second one reached finds it marked and does not
		// destroy it again.
		if (Target && !Target->bMarkedForDestruction)
		{
			// The mark silences the target's own attack sound. The sounds must come before
			// DestroyUnit, since they find units through the lists that DestroyUnit takes them out
			// of.
			Target->bMarkedForDestruction = true;
			DestroySoundParticle();
			DestroyUnit(Target);
			Attacker->UnitToDestroy = nullptr;
			// This holds the attacker in place in ProcessMovement until ResetAbilities clears it.
			Attacker->bHasAlreadyDestroyed = true;
		}
		// The list may have shrunk during DestroyUnit, so the entry is read again and may be
		// another unit or none.
		AUnit* Now = Units.IsValidIndex(Index) ? Units[Index] : nullptr;
		if (GameState && GameState->CurrentPhase == 2 && Now && Now->bMarkedForDestruction)
		{
			DestroyUnit(Now);
		}
	}
}

// The lists can overlap, so they are taken in the order owned, discovered, visible, and a unit
// found in an earlier list is skipped in the later ones. Otherwise its sounds would be requested
// twice.
void AMousePlayerController::DestroySoundParticle()
{
	if (!MyPlayerState)
	{
		return;
	}
	const AOrvalis_PlayerState* State = MyPlayerState;
	const auto PlayAttackEvents = [this](AUnit* Unit) {
		if (Unit->bAttacking && !Unit->bMarkedForDestruction)
		{
			Server_PlayDestroy(Unit);
		}
		if (Unit->bAttacked)
		{
			Server_PlayDestroyed(Unit);
		}
	};
	ForEachUnit(State->OwningUnits, PlayAttackEvents);
	ForEachUnit(State->DiscoveredUnits, [&](AUnit* Unit) {
		if (!State->OwningUnits.Contains(Unit))
		{
			PlayAttackEvents(Unit);
		}
	});
	ForEachUnit(State->VisibleUnits, [&](AUnit* Unit) {
		if (!State->OwningUnits.Contains(Unit) && !State->DiscoveredUnits.Contains(Unit))
		{
			PlayAttackEvents(Unit);
		}
	});
}

void AMousePlayerController::Server_PlayDestroy_Implementation(AUnit* DestroyingUnit)
{
	if (DestroyingUnit)
	{
		DestroyingUnit->PlayActiveSound(false);
	}
}

void AMousePlayerController::Server_PlayDestroyed_Implementation(AUnit* DestroyedUnit)
{
	if (DestroyedUnit)
	{
		DestroyedUnit->PlayDestroyedSound();
	}
}

void AMousePlayerController::ProcessMovement()
{
	if (!MyPlayerState)
	{
		return;
	}
	// A unit that attacked this round stays; its move order waits for a later round.
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) {
		if (Unit->TargetPlanet && Unit->bMoving && !Unit->bHasAlreadyDestroyed)
		{
			Unit->EnterOrbit(Unit->TargetPlanet);
			Unit->PlayTravelingSound(false);
		}
	});
	TravelSoundParticle();
}

// Own units are left out, since ProcessMovement plays the sound for those that move.
void AMousePlayerController::TravelSoundParticle()
{
	if (!MyPlayerState)
	{
		return;
	}
	const AOrvalis_PlayerState* State = MyPlayerState;
	ForEachUnit(State->DiscoveredUnits, [State](AUnit* Unit) {
		if (IsOnItsWay(Unit) && !State->OwningUnits.Contains(Unit))
		{
			Unit->PlayTravelingSound(false);
		}
	});
	ForEachUnit(State->VisibleUnits, [State](AUnit* Unit) {
		if (IsOnItsWay(Unit) && !State->OwningUnits.Contains(Unit) && !State->DiscoveredUnits.Contains(Unit))
		{
			Unit->PlayTravelingSound(false);
		}
	});
}

void AMousePlayerController::ProcessDockingUndocking()
{
	if (!MyPlayerState)
	{
		return;
	}
	// A unit with both a dock and a move order does not dock.
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) {
		if (!Unit->SocketToDockTo.IsNone() && !Unit->bDocked && !Unit->bMoving)
		{
			Unit->DockToPlanet(Unit->SocketToDockTo);
		}
		else if (Unit->bDocked && Unit->bUndocking)
		{
			Unit->UndockFromPlanet();
		}
	});
	// The takeover tests bDocked on landing craft, so it has to follow the docking above. The
	// timer starts even when nothing docked, and on a client it ends in a server call.
	StartOneShotTimer(&AMousePlayerController::ProcessUnitSabotage, TakeoverDelaySeconds);
}

void AMousePlayerController::ProcessMaintenance()
{
	if (!MyPlayerState)
	{
		return;
	}
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) {
		if (!Cast<AStructure_MaintenanceCentre>(Unit) || !Unit->bDocked || !Unit->PlanetOrbiting)
		{
			return;
		}
		// Whoever owns them; units docked there are not maintained.
		const TArray<AActor*>& Orbiting = Unit->PlanetOrbiting->OrbitingUnits;
		for (int32 Index = 0; Index < Orbiting.Num(); ++Index)
		{
			if (AUnit* Maintained = Cast<AUnit>(Orbiting[Index]))
			{
				Maintained->bUnitMaintained = true;
			}
		}
	});
	// The event fires whether or not a docked centre was found.
	ShowMaintenance();
}

// Clearing the flags lets units that attacked move again in ProcessMovement and lets scouts pass
// the check in OrderDiscovery.
void AMousePlayerController::ResetAbilities()
{
	if (!MyPlayerState)
	{
		return;
	}
	ForEachUnit(MyPlayerState->OwningUnits, [](AUnit* Unit) {
		Unit->bHasAlreadyDestroyed = false;
		if (ASpaceship_Scout* Scout = Cast<ASpaceship_Scout>(Unit))
		{
			Scout->bDidDiscover = false;
		}
	});
}
