#pragma once

// A host on the controller test map with planets placed by the test, the host's own controller, further players
// logged in on the server as a client's login does, and the means to click on an actor through the cursor.

#include "ControllerTestClasses.h"
#include "GameTestFixture.h"

#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"

#include <gtest/gtest.h>

#include <string>

class ControllerHostTest : public ::testing::Test
{
protected:
	void SetUp() override { StartOn(ControllerTestMap); }

	void StartOn(const std::string& MapUrl)
	{
		FMachine& Machine = Session.StartHost(MapUrl);
		World = Machine.GetWorld();
		GameMode = GameModeOf<AOrvalis_GameMode>(Machine);
		GameState = GameStateOf<AOrvalis_GameState>(Machine);
		Host = FirstPlayerControllerOf<AControllerUnderTest>(Machine);
		ASSERT_TRUE(World && GameMode && GameState && Host && Host->MyPlayerState);
	}

	// A planet of the map: its id is its index in the game mode's list, which the game state shares.
	APlanetUnderTest* AddPlanet(const FVector& Location)
	{
		auto* Planet = Cast<APlanetUnderTest>(
			World->SpawnActor<APlanet>(APlanetUnderTest::StaticClass(), Location, FRotator::ZeroRotator));
		Planet->ID = GameMode->Planets.Num();
		GameMode->Planets.Add(Planet);
		GameState->Planets.Add(Planet);
		return Planet;
	}

	static void Link(APlanet* A, APlanet* B)
	{
		A->AdjacentPlanets.Add(B);
		B->AdjacentPlanets.Add(A);
	}

	// Built by the player's own SpawnUnit, as a construction does on the server.
	template <class T>
	T* Give(AMousePlayerController* Player, const APlanet* Planet)
	{
		return Cast<T>(Player->SpawnUnit(T::StaticClass(), Planet->ID));
	}

	AControllerUnderTest* LogInPlayer()
	{
		FString Error;
		auto* Player = Cast<AControllerUnderTest>(GameMode->Login(nullptr, Error));
		GameMode->PostLogin(Player);
		return Player;
	}

	void SetPhase(int32 Phase, int32 Round = 1)
	{
		GameState->CurrentPhase = Phase;
		GameState->Phase = static_cast<PhaseType>(Phase - 1);
		GameState->CurrentRound = Round;
	}

	// Moves the player's view (his pawn's camera, or the controller itself) so that it looks at the point from 3000
	// units away, and puts the cursor on it. The view is turned to look across the Y axis: the ray then meets
	// nothing that lies on the X axis or above it but the point.
	static void AimAt(AMousePlayerController* Player, const FVector& Target)
	{
		AActor* Viewer = Player->GetPawn() ? static_cast<AActor*>(Player->GetPawn()) : Player;
		Viewer->SetActorRotation(FRotator(0, 90, 0));
		FVector Eye;
		FRotator View;
		Player->GetPlayerViewPoint(Eye, View);
		const FVector WantedEye = Target - View.GetAxisX() * 3000.0f;
		Viewer->SetActorLocation(Viewer->GetActorLocation() + (WantedEye - Eye));
		Player->MousePosition = FVector2D(Player->ViewportSize.X * 0.5f, Player->ViewportSize.Y * 0.5f);
	}

	void ClickOn(const AActor* Actor, AMousePlayerController* Player = nullptr)
	{
		Player = Player ? Player : Host;
		AimAt(Player, Actor->GetActorLocation());
		Player->LMBPressed();
	}

	// Far above every planet: the ray meets nothing.
	void ClickOnEmptySpace()
	{
		AimAt(Host, FVector(0, 0, 60000));
		Host->LMBPressed();
	}

	// Game time passes frame by frame: the world's timers fire.
	void RunFor(float Seconds) { Session.Pump(static_cast<int32>(Seconds / FGameTestSession::FrameSeconds + 0.5f)); }

	// The controller's last clicked planet, which only its reflection shows.
	static APlanet* TargetPlanetOf(AMousePlayerController* Player)
	{
		const FProperty* Property = AMousePlayerController::StaticClass()->FindPropertyByName(FName("TargetPlanet"));
		return *Property->ContainerPtrToValuePtr<APlanet*>(Player);
	}

	FGameTestSession Session;
	UWorld* World = nullptr;
	AOrvalis_GameMode* GameMode = nullptr;
	AOrvalis_GameState* GameState = nullptr;
	AControllerUnderTest* Host = nullptr;
};
