#pragma once

// A listen server on the shipped level with one client, and the means to find a server actor's copy on the client.

#include "GameTestFixture.h"
#include "UnitTestContent.h"
#include "content/BP_OrvalisGameMode.h"
#include "game/ClientRequestRules.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"

#include <gtest/gtest.h>

class UnitNetworkTest : public ::testing::Test
{
protected:
	explicit UnitNetworkTest(const FInProcessNetworkSettings& Settings = {}) : Session(Settings) {}

	void SetUp() override
	{
		FMachine& Host = Session.StartHost("/Game/Maps/LevelGeneration?listen");
		if (!Session.IsHostListening())
		{
			GTEST_SKIP() << "this build has no network driver";
		}
		GameMode = GameModeOf<AOrvalis_GameMode>(Host);
		ASSERT_NE(GameMode, nullptr);
		// These tests place every unit themselves.
		if (auto* ContentMode = Cast<ABP_OrvalisGameMode>(GameMode))
		{
			ContentMode->bGiveStartingFleets = false;
		}
		Session.AddClient();
		ASSERT_TRUE(Session.PumpUntil(
			[&] { return GameMode->PlayerControllerList.Num() == 2 && ClientPlanet(GameMode->Planets.Num() - 1); }));
		ClientController = Cast<AMousePlayerController>(GameMode->PlayerControllerList[1]);
		ASSERT_NE(ClientController, nullptr);
	}

	FMachine& Host() { return Session.GetHost(); }
	FMachine& Client() { return Session.GetClient(0); }
	APlanet* HostPlanet(int32 Id) const { return GameMode->Planets[Id]; }
	APlanet* ClientPlanet(int32 Id)
	{
		return FindOnClient<APlanet>([Id](APlanet* Planet) { return Planet->ID == Id; });
	}

	// A unit spawned on the server at a planet, as the unit spawning does: spawn, Init, owner and ids.
	AUnit* SpawnUnit(UClass* Class, int32 PlanetId, APlayerController* Owner, int32 PlayerId)
	{
		APlanet* Planet = HostPlanet(PlanetId);
		const float Height = 200.0f * Planet->GetActorScale3D().Z;
		AUnit* Unit = Host().GetWorld()->SpawnActor<AUnit>(
			Class, Planet->K2_GetActorLocation() + FVector(0, 0, Height), FRotator::ZeroRotator);
		Unit->Init(Planet);
		Unit->SetOwner(Owner);
		Unit->OwningPlayerID = PlayerId;
		Unit->SpawnedPlayerID = PlayerId;
		if (auto* State = Owner ? Cast<AOrvalis_PlayerState>(Owner->PlayerState) : nullptr)
		{
			State->OwningUnits.Add(Unit);
			State->VisibleUnits.Add(Unit);
		}
		return Unit;
	}

	// The server enters the phase as its phase step does: the clients' requests are judged on the units as they now
	// stand. Every machine then resolves the phase for its own player.
	void BeginServerPhase(int32 Phase, int32 Round = 1)
	{
		AOrvalis_GameState* State = GameStateOf<AOrvalis_GameState>(Host());
		State->CurrentPhase = Phase;
		State->Phase = static_cast<PhaseType>(Phase - 1);
		State->CurrentRound = Round;
		RecordPhaseStart(*State);
	}
	// The client's copy of the server unit of that player; pumps until it has arrived.
	template <class T = AUnit>
	T* ClientCopyOf(int32 PlayerId)
	{
		T* Copy = nullptr;
		Session.PumpUntil([&] {
			Copy = FindOnClient<T>(
				[PlayerId](T* Unit) { return Unit->OwningPlayerID == PlayerId && Unit->PlanetOrbiting; });
			return Copy != nullptr;
		});
		return Copy;
	}

	template <class T, class FPredicate>
	T* FindOnClient(FPredicate Matches)
	{
		UWorld* World = Client().GetWorld();
		for (AActor* Actor : World ? World->GetActors() : TArray<AActor*>())
		{
			if (T* Found = Cast<T>(Actor); Found && Matches(Found))
			{
				return Found;
			}
		}
		return nullptr;
	}

	FGameTestSession Session;
	AOrvalis_GameMode* GameMode = nullptr;
	AMousePlayerController* ClientController = nullptr;
};
