/*
 * Replicates a player's id and name and keeps the world's game state informed: BeginPlay adds the
 * record and EndPlay removes it. Both do nothing to the game state when the world or the game
 * state is missing.
 */
#include "engine/framework/PlayerState.h"

#include "engine/framework/GameStateBase.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(APlayerState, "/Script/Engine")

void APlayerState::DescribeClass(TClassBuilder<APlayerState>& Class)
{
	Class.Property("PlayerId", &APlayerState::PlayerId, CPF_Net | CPF_BlueprintReadOnly)
		.Property("PlayerName", &APlayerState::PlayerName, CPF_Net | CPF_BlueprintReadOnly);
}

APlayerState::APlayerState()
{
	SetReplicates(true);
}

void APlayerState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(APlayerState, PlayerId);
	DOREPLIFETIME(APlayerState, PlayerName);
}

void APlayerState::BeginPlay()
{
	Super::BeginPlay();
	if (AGameStateBase* GameState = GetWorld() ? GetWorld()->GetGameState() : nullptr)
	{
		GameState->AddPlayerState(this);
	}
}

void APlayerState::EndPlay()
{
	// The record leaves the game state before the base class ends play, the reverse of the order
	// in BeginPlay.
	if (AGameStateBase* GameState = GetWorld() ? GetWorld()->GetGameState() : nullptr)
	{
		GameState->RemovePlayerState(this);
	}
	Super::EndPlay();
}
