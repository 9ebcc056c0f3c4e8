// The player's input on his own machine: the click that selects and completes orders, the mode keys, the docking
// keys, readiness and the host's skip. Orders are only recorded on units here; the next phase carries them out.

#include "game/MousePlayerController.h"

#include "engine/world/World.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Spaceship_Bomber.h"
#include "game/Spaceship_Hunter.h"
#include "game/Spaceship_Scout.h"
#include "game/Structure.h"

namespace
{
// The chosen slot name is stored in a unit's SocketToDockTo and later handed to its DockToPlanet.
// NAME_None there means that no docking is ordered.
const FName NAME_Struct1("Struct1");
const FName NAME_Struct2("Struct2");
const FName NAME_Struct3("Struct3");

// Skipping a phase means nothing on the menu map.
const FString MainMenuMapName("LevelMainMenu");
}

void AMousePlayerController::LMBPressed()
{
	FHitResult Hit;
	const bool bHit = GetHitResultUnderCursor(ECC_Visibility, true, Hit);
	AActor* HitActor = bHit ? Hit.GetActor() : nullptr;
	// Old boxes are hidden first, because the unit and planet steps below may open one that has to
	// stay open.
	HideEveryInfobox();
	if (!MyPlayerState)
	{
		return;
	}
	// A click on nothing drops the selection but leaves Action alone, so an armed command mode
	// survives a miss.
	if (!bHit)
	{
		SelectedUnit = nullptr;
		TargetPlanet = nullptr;
		return;
	}
	if (AUnit* Unit = Cast<AUnit>(HitActor))
	{
		// ClickUnit may reset Action, so the mode is copied first for the test that follows.
		const ActionType ModeAtClick = Action;
		ClickUnit(Unit);
		// Clicking the selected unit itself, or attacking without a game state, ends the click.
		if (ModeAtClick == ActionType::Type_Destroy && (!SelectedUnit || SelectedUnit == Unit || !GameState))
		{
			return;
		}
	}
	// An actor that is not a planet arrives here as null, which clears TargetPlanet and ends the
	// step.
	ClickPlanet(Cast<APlanet>(HitActor));
}

void AMousePlayerController::HideEveryInfobox()
{
	if (GameState)
	{
		for (APlanet* Planet : GameState->Planets)
		{
			if (Planet)
			{
				Planet->HidePlanetInfobox();
			}
		}
	}
	if (!MyPlayerState)
	{
		return;
	}
	for (AUnit* Unit : MyPlayerState->OwningUnits)
	{
		if (Unit)
		{
			Unit->HideUnitInfobox();
		}
	}
}

void AMousePlayerController::ClickUnit(AUnit* Unit)
{
	switch (Action)
	{
	case ActionType::Type_Default:
		if (IsOwnUnit(Unit))
		{
			Unit->ShowUnitInfobox();
		}
		// Foreign units can be selected too, which is why the attack, move, discovery and slot
		// steps test ownership themselves.
		SelectedUnit = Unit;
		return;
	case ActionType::Type_Destroy:
		Action = ActionType::Type_Default;
		OrderAttack(Unit);
		return;
	default:
		Action = ActionType::Type_Default;
		return;
	}
}

// Hunters attack ships and bombers attack structures; other pairings are refused. MayClientDestroy
// applies the same test on the server, so a change here alters both what a player can order and
// what his client may destroy.
bool AMousePlayerController::CanAttack(const AUnit* Attacker, const AUnit* Target)
{
	return (Cast<ASpaceship_Hunter>(Attacker) && Cast<ASpaceship>(Target)) || (Cast<ASpaceship_Bomber>(Attacker) && Cast<AStructure>(Target));
}

void AMousePlayerController::OrderAttack(AUnit* Target)
{
	AUnit* Attacker = SelectedUnit;
	if (!Attacker || Attacker == Target || !GameState)
	{
		return;
	}
	const bool bOrdered = GameState->Phase == PhaseType::Type_2 && Target->PlanetOrbiting == Attacker->PlanetOrbiting &&
		CanAttack(Attacker, Target) && IsOwnUnit(Attacker) && !IsOwnUnit(Target);
	if (!bOrdered)
	{
		return;
	}
	// UnitToDestroy is the order that ProcessUnitDestruction reads; the two flags set below steer
	// the sounds in DestroySoundParticle.
	Attacker->UnitToDestroy = Target;
	Target->PlayActiveSound(true);
	Target->bAttacked = true;
	Attacker->bAttacking = true;
}

void AMousePlayerController::ClickPlanet(APlanet* Planet)
{
	TargetPlanet = Planet;
	if (!Planet)
	{
		return;
	}
	switch (Action)
	{
	case ActionType::Type_Default:
		Planet->ShowPlanetInfobox(this);
		return;
	// OrderMove resets the mode itself, because a click with no unit selected leaves it armed.
	case ActionType::Type_Move:
		OrderMove(Planet);
		return;
	case ActionType::Type_Discover:
		Action = ActionType::Type_Default;
		OrderDiscovery(Planet);
		return;
	default:
		Action = ActionType::Type_Default;
		return;
	}
}

void AMousePlayerController::OrderMove(APlanet* Planet)
{
	if (!GameState)
	{
		return;
	}
	if (GameState->Phase != PhaseType::Type_3)
	{
		Action = ActionType::Type_Default;
		return;
	}
	AUnit* Unit = SelectedUnit;
	if (!Unit)
	{
		return;
	}
	if (!PlayerState || Unit->OwningPlayerID != GetOwnPlayerID())
	{
		Action = ActionType::Type_Default;
		return;
	}
	// Adjacency is the server's to check when the order is carried out.
	Unit->bMoving = true;
	// The latest order wins: a move drops a pending docking slot, just as SelectStruct clears
	// bMoving.
	Unit->SocketToDockTo = NAME_None;
	Unit->TargetPlanet = Planet;
	Unit->PlayTravelingSound(true);
	Action = ActionType::Type_Default;
}

// Unlike a move, a discovery takes effect at the click, so adjacency is tested here. bDidDiscover
// limits a scout to one discovery until ResetAbilities clears it.
void AMousePlayerController::OrderDiscovery(APlanet* Planet)
{
	if (!GameState || GameState->Phase != PhaseType::Type_5)
	{
		return;
	}
	ASpaceship_Scout* Scout = Cast<ASpaceship_Scout>(SelectedUnit);
	if (!Scout || !PlayerState || Scout->OwningPlayerID != GetOwnPlayerID() || !Scout->PlanetOrbiting)
	{
		return;
	}
	if (!Scout->PlanetOrbiting->AdjacentPlanets.Contains(Planet) || Scout->bDidDiscover)
	{
		return;
	}
	Scout->PlayActiveSound(true);
	Scout->bDidDiscover = true;
	DiscoverUnit(Planet);
}

void AMousePlayerController::HotkeyMove()
{
	Action = ActionType::Type_Move;
}

void AMousePlayerController::InitMovement()
{
	Action = ActionType::Type_Move;
}

void AMousePlayerController::PressedDestroyUnit()
{
	Action = ActionType::Type_Destroy;
}

void AMousePlayerController::PressedDiscoverUnit()
{
	Action = ActionType::Type_Discover;
}

void AMousePlayerController::DockToPlanet()
{
	// Ownership is the slot keys' to check.
	if (Cast<AStructure>(SelectedUnit) && GameState && GameState->CurrentPhase == 3)
	{
		Action = ActionType::Type_Dock;
	}
}

void AMousePlayerController::SelectStruct1()
{
	SelectStruct(NAME_Struct1);
}

void AMousePlayerController::SelectStruct2()
{
	SelectStruct(NAME_Struct2);
}

void AMousePlayerController::SelectStruct3()
{
	SelectStruct(NAME_Struct3);
}

// Docking takes two keys: DockToPlanet arms the mode, then a slot key completes the order. With
// the mode armed, SelectStruct2 stores Struct2 on the selected unit; without it, the key does
// nothing.
void AMousePlayerController::SelectStruct(FName Slot)
{
	if (Action != ActionType::Type_Dock)
	{
		return;
	}
	if (SelectedUnit && PlayerState && SelectedUnit->OwningPlayerID == GetOwnPlayerID())
	{
		// ProcessDockingUndocking skips a unit that is still marked as moving, so an earlier move
		// order has to be withdrawn.
		SelectedUnit->bMoving = false;
		SelectedUnit->SocketToDockTo = Slot;
		SelectedUnit->PlayDockingSound(true);
	}
	Action = ActionType::Type_Default;
}

void AMousePlayerController::UndockfromPlanet()
{
	// Only the player's own docked units undock when the next phase begins.
	AStructure* Structure = Cast<AStructure>(SelectedUnit);
	if (!Structure || !GameState || GameState->CurrentPhase != 3)
	{
		return;
	}
	Structure->bUndocking = true;
	Structure->PlayUndockingSound(true);
	Action = ActionType::Type_Default;
}

// A client's call passes through here twice: locally, where it plays the sound and sends the
// request, and then on the server through Server_NextPhase_Implementation, where it reaches
// PhaseReadyPlayer.
void AMousePlayerController::NextPhase(int32 InPlayerID, bool bReady)
{
	if (!GameState || !MyPlayerState)
	{
		return;
	}
	GameState->PlayerID = MyPlayerState->PlayerId;
	PlayNextPhaseSound(bReady);
	if (!HasAuthority())
	{
		Server_NextPhase(InPlayerID, bReady);
		return;
	}
	GameState->PhaseReadyPlayer(InPlayerID, bReady);
}

void AMousePlayerController::SkipPhase()
{
	if (!GameState)
	{
		return;
	}
	const UWorld* World = GetWorld();
	if (World && World->GetMapName() != MainMenuMapName)
	{
		GameState->Server_NextPhaseBegin();
	}
}

// The call is corrected and not dropped: if player 2 sends id 1 with bReady true, the readiness is
// passed on for player 2 and not for player 1.
void AMousePlayerController::Server_NextPhase_Implementation(int32 InPlayerID, bool bReady)
{
	// A client declares readiness for himself only: another player's id, or one outside the list (which would end
	// the phase for everybody), is replaced by the sender's own.
	const int32 SenderID = GetOwnPlayerID();
	if (InPlayerID != SenderID)
	{
		GetLog().Warning("{}: ready call for player {} taken as the sender's own {}", GetName(), InPlayerID, SenderID);
	}
	NextPhase(SenderID, bReady);
}
