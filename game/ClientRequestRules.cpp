/*
 * Decides on the server whether a client's request may be carried out. RecordPhaseStart must run
 * as each phase begins: it notes every player's units, their classes and planets, and the rules
 * judge later calls against that record because the units may have moved or died since. Each rule
 * is a list of checks passed to Judge, which logs the first failure and may count it against the
 * connection. Accepted attacks and journeys are remembered for the round, so a unit can't be used
 * twice.
 */
#include "game/ClientRequestRules.h"

#include "engine/net/NetConnection.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Spaceship_Bomber.h"
#include "game/Spaceship_Hunter.h"
#include "game/Structure.h"
#include "game/Unit.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace
{
// One line of a call's rule: what must hold, and the reason logged when it does not.
struct FCheck
{
	const char* Reason;
	std::function<bool()> Holds;
	// False where an honest client's call can fail the check by arriving late.
	bool bStrikes = true;
};

// Gives 0 without a game state, which matches none of the phases the rules ask for, so phase-bound
// calls are then refused.
int32 PhaseOf(const AMousePlayerController& Player)
{
	return Player.GameState ? Player.GameState->CurrentPhase : 0;
}

// The log line is written for each refusal, while the connection counts only those that strike. A
// player without a player state is logged as -1.
void Refuse(AMousePlayerController& Player, const char* Call, const char* Reason, bool bStrikes = true)
{
	const int32 PlayerID = Player.PlayerState ? Player.PlayerState->PlayerId : -1;
	Player.GetLog().Warning("{} (player {}): {} refused: {}", Player.GetName(), PlayerID, Call, Reason);
	UNetConnection* Connection = Player.GetNetConnection();
	if (Connection && bStrikes)
	{
		Connection->NoteRefusedCall();
	}
}

// The checks in order; the first that fails refuses the call.
bool Judge(AMousePlayerController& Player, const char* Call, std::initializer_list<FCheck> Checks)
{
	for (const FCheck& Check : Checks)
	{
		if (!Check.Holds())
		{
			Refuse(Player, Call, Check.Reason, Check.bStrikes);
			return false;
		}
	}
	return true;
}

// The ten classes of the server's copy of the controller, and the mothership class the content set on the
// server's copy of the player state.
bool IsOrderable(const AMousePlayerController& Player, const UClass* UnitClass)
{
	if (!UnitClass)
	{
		return false;
	}
	for (const TSubclassOf<AUnit>* Orderable :
		{&Player.BomberToSpawn, &Player.HunterToSpawn, &Player.ScoutToSpawn, &Player.DecieverToSpawn,
			&Player.ConstructorToSpawn, &Player.WormholegeneratorToSpawn, &Player.ShipyardToSpawn,
			&Player.RefineryToSpawn, &Player.MaintenanceCenterToSpawn, &Player.LandingCraftToSpawn})
	{
		if (Orderable->Get() == UnitClass)
		{
			return true;
		}
	}
	return Player.MyPlayerState && Player.MyPlayerState->MothershipUnitToSpawn.Get() == UnitClass;
}

// The id comes from the client, so it is checked against the array before use; a missing game mode
// or an index out of range gives null.
const APlanet* PlanetOfId(const AMousePlayerController& Player, int32 PlanetID)
{
	const AOrvalis_GameMode* GameMode = Player.GameMode;
	return GameMode && GameMode->Planets.IsValidIndex(PlanetID) ? GameMode->Planets[PlanetID] : nullptr;
}

// Reads the player state without a check, so callers must have made sure it exists. Being listed
// among the player's units is not enough: the unit must also still carry his id.
bool HasUnitAt(const AMousePlayerController& Player, const APlanet* Planet)
{
	const int32 PlayerID = Player.MyPlayerState->PlayerId;
	return Player.MyPlayerState->OwningUnits.ContainsByPredicate([Planet, PlayerID](const AUnit* Unit) {
		return IsValid(Unit) && Unit->OwningPlayerID == PlayerID && Unit->PlanetOrbiting == Planet;
	});
}

// Compares the attacker's planet when the phase began with the target's planet now. The first test
// on the planet keeps two nulls from matching, as when the planet is gone and the target orbits
// none.
bool WasAttacker(const FUnitAtPhaseStart& Entry, const AUnit* Target)
{
	return CanClassAttack(Entry.Class, Target) && Entry.Planet.Get() && Entry.Planet.Get() == Target->PlanetOrbiting;
}

// The first unit of the player that could attack the target when the phase began and has taken no target this
// round, whether it still exists or not.
const FUnitAtPhaseStart* FreeAttackerFor(const FClientRequestRecord& Record, const AUnit* Target)
{
	for (const FUnitAtPhaseStart& Entry : Record.Units)
	{
		if (WasAttacker(Entry, Target) && !Record.Attackers.Contains(Entry.Unit))
		{
			return &Entry;
		}
	}
	return nullptr;
}

}

// The record holds weak pointers to non-const units, hence the cast; the unit itself is not
// changed.
const FUnitAtPhaseStart* FClientRequestRecord::Find(const AUnit* Unit) const
{
	const TWeakObjectPtr<AUnit> Key(const_cast<AUnit*>(Unit));
	for (const FUnitAtPhaseStart& Entry : Units)
	{
		if (Entry.Unit == Key)
		{
			return &Entry;
		}
	}
	return nullptr;
}

// Hunters attack spaceships and bombers attack structures, subclasses included. It takes the
// attacker's class rather than the unit, so it can still judge an attacker that has been destroyed
// since the phase began.
bool CanClassAttack(const UClass* AttackerClass, const AUnit* Target)
{
	if (!AttackerClass || !Target)
	{
		return false;
	}
	return (AttackerClass->IsChildOf(ASpaceship_Hunter::StaticClass()) && Cast<ASpaceship>(Target)) ||
		(AttackerClass->IsChildOf(ASpaceship_Bomber::StaticClass()) && Cast<AStructure>(Target));
}

void RecordPhaseStart(const AOrvalis_GameState& GameState)
{
	for (APlayerController* Entry : GameState.PlayerControlStateList)
	{
		AMousePlayerController* Player = Cast<AMousePlayerController>(Entry);
		if (!Player || !Player->MyPlayerState)
		{
			continue;
		}
		FClientRequestRecord& Record = Player->RequestRecord;
		// Attackers and travellers last for the whole round, so a unit that attacked in phase 2 is
		// still spent in phase 3. They are emptied only when the round number changes.
		if (Record.Round != GameState.CurrentRound)
		{
			Record.Round = GameState.CurrentRound;
			Record.Attackers.Empty();
			Record.Travellers.Empty();
		}
		// The unit list is rebuilt at each phase instead, so the rules see where units stood when
		// this phase began.
		Record.Units.Empty();
		for (AUnit* Unit : Player->MyPlayerState->OwningUnits)
		{
			if (IsValid(Unit))
			{
				Record.Units.Add(FUnitAtPhaseStart{Unit, Unit->GetClass(), Unit->PlanetOrbiting});
			}
		}
	}
}

// Gives null for a missing controller and for one that is local to this machine, leaving only
// remote clients.
AMousePlayerController* RequestingClient(AMousePlayerController* Controller)
{
	return Controller && !Controller->IsLocalController() ? Controller : nullptr;
}

AMousePlayerController* RequestingClientOf(const AUnit& Unit)
{
	return RequestingClient(Cast<AMousePlayerController>(Unit.GetOwner()));
}

// Reads the cost from the class defaults, so no unit has to be spawned to learn it. The -1 for a
// missing class fails the price check in MayClientSpawn.
float ConstructionPriceOf(const UClass* UnitClass)
{
	const AUnit* Defaults = UnitClass ? UnitClass->GetDefaultObject<AUnit>() : nullptr;
	return Defaults ? Defaults->ConstructionCost : -1.0f;
}

bool MayClientSpawn(AMousePlayerController& Player, const UClass* UnitClass, int32 PlanetID)
{
	const APlanet* Planet = PlanetOfId(Player, PlanetID);
	const float Price = ConstructionPriceOf(UnitClass);
	// The order matters: later checks read the player state and the planet that earlier ones have
	// proved to exist. The balance may be used up exactly: 100 resources cover a price of 100,
	// while 120 would leave -20 and is refused.
	return Judge(Player, "Server_SpawnUnit",
		{
			{"the player has no player state", [&] { return Player.MyPlayerState != nullptr; }},
			{"constructions resolve when phase 5 begins, and it is another phase",
				[&] { return PhaseOf(Player) == 5; }},
			{"not a class the player can order", [&] { return IsOrderable(Player, UnitClass); }},
			{"no planet of that id", [&] { return Planet != nullptr; }},
			{"neither his home planet nor one where he has a unit",
				[&] { return PlanetID == Player.MyPlayerState->HomePlanet || HasUnitAt(Player, Planet); }},
			{"the class has no price", [&] { return std::isfinite(Price) && Price >= 0.0f; }},
			{"his balance does not cover the price", [&] { return Player.MyPlayerState->Resources - Price >= 0.0f; }},
		});
}

// Two cases share this call: clearing away one's own marked unit, and destroying another player's
// unit by an attack. Only the second uses up an attacker.
bool MayClientDestroy(AMousePlayerController& Player, const AUnit* Target)
{
	if (!IsValid(Target) || !Player.MyPlayerState)
	{
		Refuse(Player, "Server_DestroyUnit", "no such unit");
		return false;
	}
	if (Target->OwningPlayerID == Player.MyPlayerState->PlayerId)
	{
		return Judge(Player, "Server_DestroyUnit",
			{
				{"his own units are destroyed only when phase 2 begins", [&] { return PhaseOf(Player) == 2; }},
				{"his own unit is not marked for destruction", [&] { return Target->bMarkedForDestruction; }},
			});
	}
	FClientRequestRecord& Record = Player.RequestRecord;
	const FUnitAtPhaseStart* Attacker = nullptr;
	const bool bAccepted = Judge(Player, "Server_DestroyUnit",
		{
			{"attacks resolve when phase 2 or 3 begins, and it is another phase",
				[&] { return PhaseOf(Player) == 2 || PhaseOf(Player) == 3; }},
			{"none of his units could attack it at its planet when the phase began",
				[&] {
					return Record.Units.ContainsByPredicate(
						[&](const FUnitAtPhaseStart& Entry) { return WasAttacker(Entry, Target); });
				}},
			{"each of his units that could attack it has taken its target this round",
				[&] {
					Attacker = FreeAttackerFor(Record, Target);
					return Attacker != nullptr;
				}},
		});
	if (bAccepted)
	{
		// Recorded only on acceptance, so a refused call doesn't cost the player an attacker.
		Record.Attackers.Add(Attacker->Unit);
	}
	return bAccepted;
}

bool MayClientSabotage(AMousePlayerController& Player)
{
	return Judge(Player, "Server_ProcessUnitSabotage",
		{
			// The client's timer sends it 0.3 s after phase 4 began on his machine: a phase skipped sooner makes it late.
			{"the takeover follows the docking when phase 4 begins, and it is another phase",
				[&] { return PhaseOf(Player) == 4; }, false},
		});
}

// The finite test is needed for positive infinity, which would pass the comparison with zero.
bool MayClientSpend(AMousePlayerController& Player, float Amount)
{
	return Judge(Player, "Server_SpendResources",
		{
			{"a negative or non-finite amount", [&] { return std::isfinite(Amount) && Amount >= 0.0f; }},
		});
}

// The only check always fails, so each such call from a client is refused, and counted when there
// is a connection.
bool MayClientVisibilityChange(AMousePlayerController& Player)
{
	return Judge(Player, "Server_VisibilityChange",
		{
			{"each machine resolves its own player", [] { return false; }},
		});
}

// Measures adjacency from the planet where the unit stood at the start of the phase, not from
// where it is now, so a chain of calls can't carry it further than one step. A null target passes
// the check for a repeated move and is refused by the adjacency check. Acceptance records nothing
// here; RecordJourney does that.
bool MayClientEnterOrbit(AMousePlayerController& Player, const AUnit& Unit, const APlanet* Target)
{
	const FClientRequestRecord& Record = Player.RequestRecord;
	const FUnitAtPhaseStart* AtStart = Record.Find(&Unit);
	const TWeakObjectPtr<AUnit> Key(const_cast<AUnit*>(&Unit));
	return Judge(Player, "Server_EnterOrbit",
		{
			{"moves resolve when phase 4 begins, and it is another phase", [&] { return PhaseOf(Player) == 4; }},
			{"the unit was not his when the phase began", [&] { return AtStart != nullptr; }},
			// The client's resolution sends a move again while its copy still holds an order already carried out.
			{"the unit is already bound for that planet", [&] { return !Target || Unit.PlanetOrbiting != Target; },
				false},
			{"the unit has made its journey this round", [&] { return !Record.Travellers.Contains(Key); }},
			{"the unit carried out an attack this round", [&] { return !Record.Attackers.Contains(Key); }},
			{"the target is not adjacent to the planet the unit stood at when the phase began",
				[&] {
					const APlanet* Start = AtStart->Planet.Get();
					return Target && Start && Start->AdjacentPlanets.Contains(const_cast<APlanet*>(Target));
				}},
			{"the unit is docked", [&] { return !Unit.bDocked; }},
		});
}

// The planet check also protects the slot lookup at the end: it passes only when the unit orbits a
// planet that exists. The check that the unit was recorded must likewise come before the one that
// reads its recorded planet.
bool MayClientDock(AMousePlayerController& Player, const AUnit& Unit, FName Socket)
{
	const FUnitAtPhaseStart* AtStart = Player.RequestRecord.Find(&Unit);
	return Judge(Player, "Server_DockToPlanet",
		{
			{"docking resolves when phase 4 begins, and it is another phase", [&] { return PhaseOf(Player) == 4; }},
			{"only structures dock", [&] { return Cast<AStructure>(&Unit) != nullptr; }},
			{"the unit was not his when the phase began", [&] { return AtStart != nullptr; }},
			{"the unit has left the planet it stood at when the phase began",
				[&] { return AtStart->Planet.Get() && AtStart->Planet.Get() == Unit.PlanetOrbiting; }},
			{"the unit is docked already", [&] { return !Unit.bDocked; }},
			{"no docking slot of that name", [&] { return Unit.PlanetOrbiting->Structs.Contains(Socket); }},
		});
}

// Unlike docking, this does not compare planets; a docked structure recorded as the player's at
// the start of the phase is enough.
bool MayClientUndock(AMousePlayerController& Player, const AUnit& Unit)
{
	const FUnitAtPhaseStart* AtStart = Player.RequestRecord.Find(&Unit);
	return Judge(Player, "Server_UndockFromPlanet",
		{
			{"undocking resolves when phase 4 begins, and it is another phase", [&] { return PhaseOf(Player) == 4; }},
			{"only structures undock", [&] { return Cast<AStructure>(&Unit) != nullptr; }},
			{"the unit was not his when the phase began", [&] { return AtStart != nullptr; }},
			{"the unit is not docked", [&] { return Unit.bDocked; }},
		});
}

// Marks the unit as having travelled, which makes MayClientEnterOrbit refuse it until
// RecordPhaseStart sees a new round.
void RecordJourney(AMousePlayerController& Player, const AUnit& Unit)
{
	Player.RequestRecord.Travellers.Add(const_cast<AUnit*>(&Unit));
}
