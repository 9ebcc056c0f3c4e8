#pragma once

// The server's judgement of what a client asks through his server calls. A client's machine resolves its own
// player's orders and sends the server calls that carry them out; the server accepts a call only when the game's
// own rules would have let the host do the same thing at that moment, judged on the server's state, never on what
// the client says about it. The host's own calls never come here. Each refusal logs one warning naming the player,
// the call and the reason, changes nothing, and counts as a strike against the client's connection.
// ClientRequestRules.md beside this file lists every rule in one table.

#include "engine/core/Array.h"
#include "engine/core/Name.h"
#include "engine/object/WeakObjectPtr.h"

class AMousePlayerController;
class AOrvalis_GameState;
class APlanet;
class AUnit;
class UClass;

// One of the player's units as it stood when the current phase began.
struct FUnitAtPhaseStart
{
	TWeakObjectPtr<AUnit> Unit;
	// Kept for an attacker destroyed since: its attack still stands.
	const UClass* Class = nullptr;
	TWeakObjectPtr<APlanet> Planet;
};

// What the server remembers of one player for judging his requests, kept on the server's copy of his controller.
struct FClientRequestRecord
{
	// The round of the last phase step; zero before the first step the player saw.
	int32 Round = 0;
	TArray<FUnitAtPhaseStart> Units;
	// Units that took their target, and units that set out on their journey, in Round.
	TArray<TWeakObjectPtr<AUnit>> Attackers;
	TArray<TWeakObjectPtr<AUnit>> Travellers;

	const FUnitAtPhaseStart* Find(const AUnit* Unit) const;
};

// Hunters attack ships, bombers attack structures: the rule of the click and of the server alike.
bool CanClassAttack(const UClass* AttackerClass, const AUnit* Target);

// Server, at every phase step, before any player's orders of the new phase are resolved: each listed player's
// units as they stand, and a fresh record of attacks and journeys when a new round has begun.
void RecordPhaseStart(const AOrvalis_GameState& GameState);

// The controller whose client sent the call being run, or null when it is the host's own (or nobody's).
AMousePlayerController* RequestingClient(AMousePlayerController* Controller);
AMousePlayerController* RequestingClientOf(const AUnit& Unit);

// Each returns true when the server accepts the client's request; otherwise it logs and strikes the refusal.
bool MayClientSpawn(AMousePlayerController& Player, const UClass* UnitClass, int32 PlanetID);
// The class's own price, on its defaults (negative for a class that makes no units): what the server charges a
// client once the unit exists, and what the default content's orders are placed at.
float ConstructionPriceOf(const UClass* UnitClass);
// Accepting an attack records the attacker that takes the target.
bool MayClientDestroy(AMousePlayerController& Player, const AUnit* Target);
bool MayClientSabotage(AMousePlayerController& Player);
bool MayClientSpend(AMousePlayerController& Player, float Amount);
bool MayClientVisibilityChange(AMousePlayerController& Player);
bool MayClientEnterOrbit(AMousePlayerController& Player, const AUnit& Unit, const APlanet* Target);
bool MayClientDock(AMousePlayerController& Player, const AUnit& Unit, FName Socket);
bool MayClientUndock(AMousePlayerController& Player, const AUnit& Unit);

// The journey that an accepted Server_EnterOrbit started.
void RecordJourney(AMousePlayerController& Player, const AUnit& Unit);
