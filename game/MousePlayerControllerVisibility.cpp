// What this machine's player sees: the planets' State, his VisibleUnits and the scout's DiscoveredUnits, and which
// unit meshes are shown. Computed on each machine for its own player; nothing here is sent to the server.

#include "game/MousePlayerController.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/math/MathUtility.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"
#include "game/Unit.h"

namespace
{
void SetMeshVisibility(AUnit* Unit, bool bVisible, bool bPropagateToChildren)
{
	if (Unit->SkelMesh)
	{
		Unit->SkelMesh->SetVisibility(bVisible, bPropagateToChildren);
	}
}
}

void AMousePlayerController::ProcessVisiblePlanetUnits()
{
	if (!MyPlayerState)
	{
		return;
	}
	TArray<AActor*> WorldPlanets;
	UGameplayStatics::GetAllActorsOfClass(this, APlanet::StaticClass(), WorldPlanets);
	for (AActor* Actor : WorldPlanets)
	{
		static_cast<APlanet*>(Actor)->State = VisibilityState::Hidden;
	}
	PruneVisibleUnits();
	for (int32 Index = 0; Index < MyPlayerState->OwningUnits.Num(); ++Index)
	{
		ApplySensor(MyPlayerState->OwningUnits[Index]);
	}
	VisibilityChange();
}

void AMousePlayerController::PruneVisibleUnits()
{
	// In effect the first live own unit with a planet removes every live foreign unit not discovered: a unit is never
	// in both lists of its planet.
	AOrvalis_PlayerState* State = MyPlayerState;
	for (int32 OwnIndex = 0; OwnIndex < State->OwningUnits.Num(); ++OwnIndex)
	{
		const AUnit* Own = State->OwningUnits[OwnIndex];
		if (!IsValid(Own) || !Own->PlanetOrbiting)
		{
			continue;
		}
		const APlanet* Planet = Own->PlanetOrbiting;
		for (int32 Index = 0; Index < State->VisibleUnits.Num();)
		{
			AUnit* Seen = State->VisibleUnits[Index];
			const bool bRemove = IsValid(Seen) && !State->DiscoveredUnits.Contains(Seen) && Seen->OwningPlayerID != State->PlayerId &&
				!(Planet->OrbitingUnits.Contains(Seen) && Planet->DockedUnits.Contains(Seen));
			if (!bRemove)
			{
				++Index;
				continue;
			}
			State->VisibleUnits.RemoveAt(Index);
			VisibilityChange();
		}
	}
}

void AMousePlayerController::ApplySensor(AUnit* Unit)
{
	if (!Unit || !Unit->PlanetOrbiting)
	{
		return;
	}
	APlanet* Planet = Unit->PlanetOrbiting;
	if (Unit->Sensor == SensorStyle::Basic)
	{
		if (Planet->State == VisibilityState::Hidden)
		{
			Planet->State = VisibilityState::Observable;
		}
		return;
	}
	AOrvalis_PlayerState* State = MyPlayerState;
	for (const TArray<AActor*>* List : {&Planet->OrbitingUnits, &Planet->DockedUnits})
	{
		for (int32 Index = 0; Index < List->Num(); ++Index)
		{
			AUnit* Candidate = Cast<AUnit>((*List)[Index]);
			if (Candidate && !State->DiscoveredUnits.Contains(Candidate) && !State->VisibleUnits.Contains(Candidate))
			{
				State->VisibleUnits.Add(Candidate);
				VisibilityChange();
			}
		}
	}
	Planet->State = VisibilityState::Visible;
	for (int32 Index = 0; Index < State->DiscoveredUnits.Num(); ++Index)
	{
		const AUnit* Discovered = State->DiscoveredUnits[Index];
		if (Discovered && Discovered->PlanetOrbiting)
		{
			Discovered->PlanetOrbiting->State = VisibilityState::Visible;
		}
	}
	if (Unit->Sensor != SensorStyle::Extended)
	{
		return;
	}
	for (APlanet* Adjacent : Planet->AdjacentPlanets)
	{
		if (Adjacent && Adjacent->State != VisibilityState::Visible)
		{
			Adjacent->State = VisibilityState::Observable;
		}
	}
}

void AMousePlayerController::VisibilityChange()
{
	if (!MyPlayerState)
	{
		return;
	}
	const AOrvalis_PlayerState* State = MyPlayerState;
	for (int32 Index = 0; Index < State->VisibleUnits.Num(); ++Index)
	{
		if (AUnit* Unit = State->VisibleUnits[Index])
		{
			SetMeshVisibility(Unit, true, true);
		}
	}
	TArray<AActor*> WorldUnits;
	UGameplayStatics::GetAllActorsOfClass(this, AUnit::StaticClass(), WorldUnits);
	// Discovered units that are not visible keep the visibility they have.
	for (AActor* Actor : WorldUnits)
	{
		AUnit* Unit = static_cast<AUnit*>(Actor);
		if (!State->VisibleUnits.Contains(Unit) && !State->DiscoveredUnits.Contains(Unit))
		{
			SetMeshVisibility(Unit, false, true);
		}
	}
}

void AMousePlayerController::DiscoverUnit(APlanet* LocalTargetPlanet)
{
	if (!MyPlayerState || !LocalTargetPlanet)
	{
		return;
	}
	TArray<AActor*> Candidates = LocalTargetPlanet->OrbitingUnits;
	Candidates.Append(LocalTargetPlanet->DockedUnits);
	ShuffleArray(Candidates);
	for (AActor* Candidate : Candidates)
	{
		AUnit* Unit = Cast<AUnit>(Candidate);
		if (Unit && Unit->OwningPlayerID != MyPlayerState->PlayerId && !MyPlayerState->DiscoveredUnits.Contains(Unit))
		{
			// One unit per discovery; its mesh is shown without its children.
			MyPlayerState->DiscoveredUnits.Add(Unit);
			SetMeshVisibility(Unit, true, false);
			return;
		}
	}
}

void AMousePlayerController::ShuffleArray(TArray<AActor*>& UnitArray)
{
	// rand is called once per entry, the last included, so that the machine's sequence advances by the length.
	const int32 Count = UnitArray.Num();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const int32 Remaining = Count - Index;
		const int32 Roll = rand();
		const int32 Offset = FMath::Min(static_cast<int32>(static_cast<float>(Roll) / 32767.0f * static_cast<float>(Remaining)), Remaining - 1);
		if (Offset != 0)
		{
			UnitArray.Swap(Index, Index + Offset);
		}
	}
}
