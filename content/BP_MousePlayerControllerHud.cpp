// The content's HUD as console commands: what its panels show and what its buttons do, through the calls the HUD
// and the input make (the cursor, the bound keys, the controller's own functions).

#include "content/BP_MousePlayerController.h"

#include "content/HudMap.h"
#include "content/HudText.h"
#include "engine/framework/Pawn.h"
#include "engine/input/InputSettings.h"
#include "engine/input/PlayerInput.h"
#include "engine/object/Class.h"
#include "engine/object/Property.h"
#include "engine/world/World.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Spaceship_Bomber.h"
#include "game/Spaceship_Hunter.h"
#include "game/Structure.h"
#include "game/Unit.h"

#include <cstdlib>

namespace
{
// How far around an actor's centre a click may land and still hit it, in viewport pixels.
constexpr int32 ClickSearchRadius = 24;
// Offsets run from -24 to 24 in steps of 4, so a full search traces at most 13 x 13 = 169 points.
// The radius must stay a multiple of the step, or the outermost ring is never reached.
constexpr int32 ClickSearchStep = 4;
// The directions the camera looks at an actor from, around it, before a click gives up.
constexpr int32 CameraTurns = 8;

// The far edges count as on the screen: a point whose X equals the width passes.
bool IsOnScreen(const FVector2D& Point, const FVector2D& Size)
{
	return Point.X >= 0.0f && Point.Y >= 0.0f && Point.X <= Size.X && Point.Y <= Size.Y;
}
}

void ABP_MousePlayerController::Status()
{
	for (const FString& Line : HudText::StatusLines(*this))
	{
		Say("{}", Line);
	}
}

void ABP_MousePlayerController::ListUnits()
{
	for (const FString& Line : HudText::UnitLines(*this))
	{
		Say("{}", Line);
	}
}

void ABP_MousePlayerController::ListPlanets()
{
	for (const FString& Line : HudText::PlanetLines(*this))
	{
		Say("{}", Line);
	}
}

// The orders want phase 2, 3 or 4, so the 0 given without a game state fails each of their checks.
int32 ABP_MousePlayerController::CurrentPhaseNumber() const
{
	return GameState ? GameState->CurrentPhase : 0;
}

// Says the reason itself when the phase is wrong, so callers simply stop on false.
bool ABP_MousePlayerController::CheckPhase(int32 Wanted, const char* What)
{
	if (CurrentPhaseNumber() == Wanted)
	{
		return true;
	}
	Say("{}: wrong phase: that is for the {} phase (phase {}); this is phase {}{}", What, HudText::PhaseName(Wanted),
		Wanted, CurrentPhaseNumber(),
		GameState ? ", " + HudText::PhaseName(CurrentPhaseNumber()) : FString(" (no match)"));
	return false;
}

// A non-null result also guarantees that MyPlayerState is set, and Build reads the player's
// resources on the strength of that. Foreign units can be selected too, so the owner is compared
// here and not assumed.
AUnit* ABP_MousePlayerController::OwnSelection(const char* What)
{
	if (!IsValid(SelectedUnit))
	{
		Say("{}: no selection: click unit NAME first (units lists yours)", What);
		return nullptr;
	}
	if (!MyPlayerState || SelectedUnit->OwningPlayerID != MyPlayerState->GetPlayerId())
	{
		Say("{}: {} is not your unit", What, HudText::DescribeUnit(*SelectedUnit));
		return nullptr;
	}
	return SelectedUnit;
}

// True means that a key was bound and its press handled, not that the game accepted the order.
// Callers who need to know that compare the controller's or the unit's state afterwards, as
// ClickUnit and ClickPlanet do.
bool ABP_MousePlayerController::TapAction(const char* ActionName)
{
	if (!PlayerInput)
	{
		// The input may not have been set up yet when a command arrives. PlayerInput is tested
		// again below because it can still be null after this call.
		InitInputSystem();
	}
	const FInputSettings* Settings = PlayerInput ? PlayerInput->GetInputSettings() : nullptr;
	// The conditional yields a copy of the mappings, so the loop does not depend on the settings'
	// own array while the key's handlers run. Without settings the copy is empty and the command
	// ends in the message below.
	for (const FInputActionKeyMapping& Mapping :
		Settings ? Settings->GetActionMappings() : TArray<FInputActionKeyMapping>())
	{
		if (Mapping.ActionName == FName(ActionName))
		{
			PlayerInput->InputKey(Mapping.Key, IE_Pressed);
			PlayerInput->InputKey(Mapping.Key, IE_Released);
			// Handles the queued press and release now instead of in the next frame. Without it
			// the callers would read the selection and the orders as they were before the click.
			TickPlayerInput(0.0f);
			return true;
		}
	}
	Say("no key is bound to the action {}", ActionName);
	return false;
}

// The lists are searched in the order own, visible, discovered, and the first match wins. Without
// a player state all three are null and the result is null.
AUnit* ABP_MousePlayerController::FindSeenUnit(const FString& Name) const
{
	const FString Wanted = Name.ToLower();
	for (const TArray<AUnit*>* List :
		{MyPlayerState ? &MyPlayerState->OwningUnits : nullptr, MyPlayerState ? &MyPlayerState->VisibleUnits : nullptr,
			MyPlayerState ? &MyPlayerState->DiscoveredUnits : nullptr})
	{
		for (AUnit* Unit : List ? *List : TArray<AUnit*>())
		{
			if (IsValid(Unit) && Unit->GetName().ToLower() == Wanted)
			{
				return Unit;
			}
		}
	}
	return nullptr;
}

// Leaves the camera at the target, even when no direction gives a hit. On failure OutReason is
// that of the last direction tried.
bool ABP_MousePlayerController::PointCursorAt(const AActor& Target, FString& OutReason)
{
	APawn* Camera = GetPawn();
	if (!IsValid(Camera))
	{
		// Without a pawn there is nothing to move, so only the present view is searched.
		return PointCursorFromHere(Target, OutReason);
	}
	// As the HUD's list does: the camera goes to the actor, and turns around it until nothing is in between.
	Camera->SetActorLocation(Target.GetActorLocation());
	for (int32 Turn = 0; Turn < CameraTurns; ++Turn)
	{
		// Eight turns make steps of 45 degrees: turn 3 looks from 135 degrees, about 2.36 radians.
		SetCameraYaw(Camera, 6.2831853f * static_cast<float>(Turn) / static_cast<float>(CameraTurns));
		if (PointCursorFromHere(Target, OutReason))
		{
			return true;
		}
	}
	return false;
}

// Reaches the pawn's angle by name through reflection, so it needs no knowledge of the pawn's
// class. On a pawn without that property or function it does nothing, and the eight turns in
// PointCursorAt then all search the same view.
void ABP_MousePlayerController::SetCameraYaw(APawn* Camera, float Radians)
{
	const FProperty* Yaw = Camera->GetClass()->FindPropertyByName(FName("CameraZAngle"));
	// The property's offset counts from the start of the UObject, hence the cast to UObject before
	// the cast to void. The property is read as a float without a check of its type.
	float* Value =
		Yaw ? Yaw->ContainerPtrToValuePtr<float>(static_cast<void*>(static_cast<UObject*>(Camera))) : nullptr;
	// The angle is written only when the function that applies it exists, so the stored angle
	// cannot change without the camera following.
	if (Value && Camera->FindFunction(FName("UpdateCameraLocationRotation")))
	{
		*Value = Radians;
		Camera->ProcessEventByName(FName("UpdateCameraLocationRotation"));
	}
}

// Searches in growing square rings around the actor's projected centre, so the cursor ends up
// close to the middle. On success MousePosition stays on the point that hit, because the click
// that follows uses it; on failure it is put back.
bool ABP_MousePlayerController::PointCursorFromHere(const AActor& Target, FString& OutReason)
{
	FVector2D Centre;
	if (!ProjectWorldLocationToScreen(Target.GetActorLocation(), Centre))
	{
		OutReason = "it is behind the camera";
		return false;
	}
	const FVector2D Saved = MousePosition;
	for (int32 Radius = 0; Radius <= ClickSearchRadius; Radius += ClickSearchStep)
	{
		for (int32 Dy = -Radius; Dy <= Radius; Dy += ClickSearchStep)
		{
			for (int32 Dx = -Radius; Dx <= Radius; Dx += ClickSearchStep)
			{
				// Only the ring of this radius: the inner points were tried already.
				if (std::abs(Dx) != Radius && std::abs(Dy) != Radius)
				{
					continue;
				}
				const FVector2D Point(Centre.X + static_cast<float>(Dx), Centre.Y + static_cast<float>(Dy));
				FHitResult Hit;
				// The trace starts from MousePosition, so the candidate point has to be stored
				// before the call.
				MousePosition = Point;
				// The first thing hit must be the target itself; another actor in front makes this
				// point fail and the search goes on.
				if (IsOnScreen(Point, ViewportSize) && GetHitResultUnderCursor(ECC_Visibility, true, Hit) &&
					Hit.GetActor() == &Target)
				{
					return true;
				}
			}
		}
	}
	// Every candidate has overwritten the cursor, so a failed search restores where it was.
	MousePosition = Saved;
	// The reason is judged by the centre alone: a centre just outside the viewport reports off the
	// screen, even if some of the ring points were inside and hit something else.
	OutReason =
		IsOnScreen(Centre, ViewportSize) ? "something else is in front of it from here" : "it is off the screen";
	return false;
}

void ABP_MousePlayerController::Click(FString What, FString Which)
{
	const FString Kind = What.ToLower();
	if (Kind == "unit")
	{
		AUnit* Target = FindSeenUnit(Which);
		if (!Target)
		{
			Say("click: you see no unit \"{}\" (units and planets list what you see)", Which);
			return;
		}
		ClickUnit(*Target);
		return;
	}
	if (Kind == "planet")
	{
		char* End = nullptr;
		// The whole word must be a number: for "12a" End stops at the "a" and no planet is
		// searched. An empty word is refused separately, since strtol turns it into 0 with End
		// already at the terminator, which would pass for planet 0.
		const long Id = std::strtol(*Which, &End, 10);
		APlanet* Target = nullptr;
		for (APlanet* Planet :
			GameState&& End&&* End == '\0' && !Which.IsEmpty() ? GameState->Planets : TArray<APlanet*>())
		{
			// The loop runs to its end, so if two planets shared an ID the last one would be
			// taken.
			Target = IsValid(Planet) && Planet->ID == Id ? Planet : Target;
		}
		if (!Target)
		{
			Say("click: no planet \"{}\" (planets lists them)", Which);
			return;
		}
		ClickPlanet(*Target);
		return;
	}
	Say("click: usage: click unit NAME | click planet ID");
}

void ABP_MousePlayerController::ClickUnit(AUnit& Target)
{
	FString Reason;
	if (!PointCursorAt(Target, Reason))
	{
		Say("click: cannot click {}: {}", Target.GetName(), Reason);
		return;
	}
	// Both are taken before the click because handling it can change the pending action and the
	// selection. What the click meant depends on the state it found.
	const ActionType Mode = Action;
	AUnit* Attacker = SelectedUnit;
	TapAction("LMB");
	if (Mode == ActionType::Type_Destroy && IsValid(Attacker))
	{
		// The click returns no result, so success is read from the attacker's order. The branches
		// below then look for the reason of a refusal: the place first, then the owner, and the
		// unit's class as what remains.
		if (Attacker->UnitToDestroy == &Target)
		{
			Say("{} will attack {} when the phase ends", Attacker->GetName(), HudText::DescribeUnit(Target));
		}
		else if (Attacker->PlanetOrbiting != Target.PlanetOrbiting)
		{
			Say("attack: {} is not at the planet of {}", Target.GetName(), Attacker->GetName());
		}
		else if (Target.OwningPlayerID == Attacker->OwningPlayerID)
		{
			Say("attack: {} is your own unit", Target.GetName());
		}
		else
		{
			Say("attack: {} cannot attack {}: hunters attack ships, bombers attack structures", Attacker->GetName(),
				HudText::DescribeUnit(Target));
		}
		return;
	}
	// An action other than attack was pending, such as a move that waits for a planet.
	if (Mode != ActionType::Type_Default)
	{
		Say("click: the order was dropped (a unit was clicked where the order needs a planet); {} stays selected",
			IsValid(SelectedUnit) ? SelectedUnit->GetName() : FString("nothing"));
		return;
	}
	if (SelectedUnit == &Target)
	{
		Say("selected {}", HudText::DescribeUnit(Target));
	}
}

void ABP_MousePlayerController::ClickPlanet(APlanet& Target)
{
	FString Reason;
	if (!PointCursorAt(Target, Reason))
	{
		Say("click: cannot click planet {}: {}", Target.ID, Reason);
		return;
	}
	// Saved before the click for the same reason as in ClickUnit: afterwards the pending move may
	// already be cleared.
	const ActionType Mode = Action;
	AUnit* Mover = SelectedUnit;
	TapAction("LMB");
	if (Mode == ActionType::Type_Move && IsValid(Mover))
	{
		if (Mover->bMoving && Mover->TargetPlanet == &Target)
		{
			// A missing route only changes the message; the order just given stays on the unit.
			const bool bAdjacent = Mover->PlanetOrbiting && Mover->PlanetOrbiting->AdjacentPlanets.Contains(&Target);
			Say("{} will fly to planet {} when the phase ends{}", Mover->GetName(), Target.ID,
				bAdjacent ? "" : " (but there is no route to it from its planet: the host will refuse)");
		}
		else
		{
			Say("move: no order: {} is not yours, or this is not the Move phase", Mover->GetName());
		}
		return;
	}
	Say("clicked planet {}", Target.ID);
}

// First half of a two-step order: this arms the move action, and the next click on a planet names
// the destination. A planet of -1 in the message means that the unit orbits none.
void ABP_MousePlayerController::Move()
{
	AUnit* Unit = CheckPhase(3, "move") ? OwnSelection("move") : nullptr;
	if (Unit && TapAction("MoveUnit"))
	{
		Say("move: now click planet ID for {} (routes from planet {}: planets lists them)", Unit->GetName(),
			Unit->PlanetOrbiting ? Unit->PlanetOrbiting->ID : -1);
	}
}

// Arms the attack in the same two steps as Move, with a unit as the second click.
void ABP_MousePlayerController::Attack()
{
	AUnit* Unit = CheckPhase(2, "attack") ? OwnSelection("attack") : nullptr;
	if (!Unit)
	{
		return;
	}
	// IsA also accepts derived classes, so the content's own hunter and bomber pass.
	if (!Unit->IsA(ASpaceship_Hunter::StaticClass()) && !Unit->IsA(ASpaceship_Bomber::StaticClass()))
	{
		Say("attack: only hunters and bombers attack; {} is a {}", Unit->GetName(), Unit->UnitName.ToString());
		return;
	}
	if (TapAction("DestroyUnit"))
	{
		Say("attack: now click unit NAME at planet {} for {}", Unit->PlanetOrbiting ? Unit->PlanetOrbiting->ID : -1,
			Unit->GetName());
	}
}

void ABP_MousePlayerController::Dock(int32 Slot)
{
	static const char* const SlotActions[] = {"1", "2", "3"};
	// Checked before anything else because Slot - 1 indexes the array of three: slot 3 reads the
	// last entry, and slot 0 would read before the first.
	if (Slot < 1 || Slot > 3)
	{
		Say("dock: the slot is 1, 2 or 3");
		return;
	}
	AUnit* Unit = CheckPhase(3, "dock") ? OwnSelection("dock") : nullptr;
	if (!Unit)
	{
		return;
	}
	if (!Unit->IsA(AStructure::StaticClass()))
	{
		Say("dock: only structures dock; {} is a ship", Unit->GetName());
		return;
	}
	// The order matters: the dock action comes first and the digit then picks the slot. If no key
	// is bound to the dock action, the digit is not pressed. Slot 2 presses action "2" and is
	// reported as Struct2.
	if (TapAction("DockToPlanet") && TapAction(SlotActions[Slot - 1]))
	{
		Say("{} will dock at planet {} in Struct{} when the phase ends", Unit->GetName(),
			Unit->PlanetOrbiting ? Unit->PlanetOrbiting->ID : -1, Slot);
	}
}

void ABP_MousePlayerController::Undock()
{
	AUnit* Unit = CheckPhase(3, "undock") ? OwnSelection("undock") : nullptr;
	if (!Unit)
	{
		return;
	}
	if (!Unit->bDocked)
	{
		Say("undock: {} is not docked", Unit->GetName());
		return;
	}
	if (TapAction("UndockFromPlanet"))
	{
		Say("{} will undock when the phase ends", Unit->GetName());
	}
}

// An entry is null when its class is not set on the controller, so callers test each one before
// use.
TArray<TSubclassOf<AUnit>> ABP_MousePlayerController::BuildableClasses() const
{
	return {HunterToSpawn, BomberToSpawn, ScoutToSpawn, DecieverToSpawn, ConstructorToSpawn, LandingCraftToSpawn,
		RefineryToSpawn, ShipyardToSpawn, MaintenanceCenterToSpawn, WormholegeneratorToSpawn};
}

FString ABP_MousePlayerController::BuildDetails() const
{
	FString Text = "classes and prices:";
	// The first class follows the colon after a space, the later ones after a comma. Unset classes
	// are skipped without leaving a stray comma.
	const char* Separator = " ";
	for (const TSubclassOf<AUnit>& Class : BuildableClasses())
	{
		if (Class)
		{
			Text +=
				FString::Printf("%s%s %g", Separator, *HudText::ClassWord(Class), HudText::ConstructionCostOf(Class));
			Separator = ", ";
		}
	}
	Text += FString::Printf("; the mothership (a %s) %g", *HudText::ClassWord(ConstructorToSpawn),
		HudText::ConstructionCostOf(ConstructorToSpawn));
	return Text;
}

// Sums what the pending orders will cost: the mothership and each own unit with a construction
// order. Except names the unit about to get a new order, whose old one is replaced. With 10
// resources and orders of 6 by one unit and 3 by another, passing the first gives 3, so it may
// spend 7.
float ABP_MousePlayerController::PromisedResources(const AUnit* Except) const
{
	float Promised = MyPlayerState ? MyPlayerState->MothershipConstructingCost : 0.0f;
	for (const AUnit* Unit : MyPlayerState ? MyPlayerState->OwningUnits : TArray<AUnit*>())
	{
		if (IsValid(Unit) && Unit != Except && Unit->bConstructing && Unit->UnitToSpawn)
		{
			Promised += Unit->UnitToSpawnCC;
		}
	}
	return Promised;
}

void ABP_MousePlayerController::Build(FString ClassWord)
{
	TSubclassOf<AUnit> Class;
	for (const TSubclassOf<AUnit>& Candidate : BuildableClasses())
	{
		// The typed word is put in lower case, so a class is found only if its ClassWord is lower
		// case as well.
		Class = Candidate && HudText::ClassWord(Candidate) == ClassWord.ToLower() ? Candidate : Class;
	}
	if (!Class)
	{
		Say("build: no class \"{}\"; {}", ClassWord, BuildDetails());
		return;
	}
	// The word is checked before the phase and the selection, so an unknown class lists the prices
	// in any phase.
	AUnit* Unit = CheckPhase(4, "build") ? OwnSelection("build") : nullptr;
	if (!Unit)
	{
		return;
	}
	const float Cost = HudText::ConstructionCostOf(Class);
	const float Left = MyPlayerState->Resources - PromisedResources(Unit);
	// Spending everything is allowed: a price equal to what is left passes.
	if (Left < Cost)
	{
		Say("build: not enough resources: a {} costs {:g}, you have {:g} left after your other orders",
			HudText::ClassName(Class), Cost, Left);
		return;
	}
	OrderConstruction(Unit, Class);
	Say("{} will build a {} at planet {} for {:g} when the phase ends", Unit->GetName(), HudText::ClassName(Class),
		Unit->PlanetOrbiting ? Unit->PlanetOrbiting->ID : -1, Cost);
}

// Needs no selected unit, because the player state holds this order and not a unit.
void ABP_MousePlayerController::Mothership()
{
	if (!MyPlayerState || !CheckPhase(4, "mothership"))
	{
		return;
	}
	const float Cost = HudText::ConstructionCostOf(ConstructorToSpawn);
	// PromisedResources counts a mothership already ordered, and a repeated order replaces it, so
	// its cost is added back. With 10 resources, a unit's order of 6 and a mothership of 4 this
	// gives 10 - 10 + 4 = 4, and ordering it again still passes.
	const float Left =
		MyPlayerState->Resources - PromisedResources(nullptr) + MyPlayerState->MothershipConstructingCost;
	if (Left < Cost)
	{
		Say("mothership: not enough resources: it costs {:g}, you have {:g} left after your other orders", Cost, Left);
		return;
	}
	OrderMothership(ConstructorToSpawn);
	Say("the mothership will be built at your home planet {} for {:g} when the phase ends", MyPlayerState->HomePlanet,
		Cost);
}

void ABP_MousePlayerController::Skip()
{
	// Tested before the key is tapped, so a client gets an explanation and no key press.
	if (!HasAuthority())
	{
		Say("skip: only the host can skip the phase; ready declares you ready");
		return;
	}
	if (TapAction("NextPhase"))
	{
		Say("skip: the phase ends now");
	}
}

void ABP_MousePlayerController::Map(FString Path)
{
	FString Error;
	if (HudMap::WriteSvg(*this, Path, Error))
	{
		Say("map: wrote {}", Path);
	}
	else
	{
		Say("map: {}", Error);
	}
}

// Typed holds the arguments already complete, without the one being typed: none offers the two
// kinds, one offers names or IDs for that kind, and more offer nothing.
TArray<FString> ABP_MousePlayerController::CompleteClick(const TArray<FString>& Typed) const
{
	if (Typed.Num() == 0)
	{
		return {FString("unit"), FString("planet")};
	}
	TArray<FString> Candidates;
	if (Typed.Num() == 1 && Typed[0].ToLower() == "unit" && MyPlayerState)
	{
		for (const TArray<AUnit*>* List :
			{&MyPlayerState->OwningUnits, &MyPlayerState->VisibleUnits, &MyPlayerState->DiscoveredUnits})
		{
			// The same three lists that FindSeenUnit searches, so each name offered is one that
			// click can find.
			for (const AUnit* Unit : *List)
			{
				if (IsValid(Unit))
				{
					Candidates.Add(Unit->GetName());
				}
			}
		}
	}
	if (Typed.Num() == 1 && Typed[0].ToLower() == "planet" && GameState)
	{
		for (const APlanet* Planet : GameState->Planets)
		{
			if (IsValid(Planet))
			{
				Candidates.Add(FString::FromInt(Planet->ID));
			}
		}
	}
	return Candidates;
}

// The command takes a single argument, so nothing is offered once one is typed.
TArray<FString> ABP_MousePlayerController::CompleteBuild(const TArray<FString>& Typed) const
{
	TArray<FString> Candidates;
	for (const TSubclassOf<AUnit>& Class : Typed.Num() == 0 ? BuildableClasses() : TArray<TSubclassOf<AUnit>>())
	{
		if (Class)
		{
			Candidates.Add(HudText::ClassWord(Class));
		}
	}
	return Candidates;
}

TArray<FString> ABP_MousePlayerController::CompleteDock(const TArray<FString>& Typed) const
{
	return Typed.Num() == 0 ? TArray<FString>{FString("1"), FString("2"), FString("3")} : TArray<FString>();
}
