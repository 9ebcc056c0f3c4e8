/*
 * Holds the match's list of player states and marks the game state as replicated. The list is not
 * marked CPF_Net, so it is not replicated as a property.
 */
#include "engine/framework/GameStateBase.h"
#include "engine/framework/PlayerState.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(AGameStateBase, "/Script/Engine")

void AGameStateBase::DescribeClass(TClassBuilder<AGameStateBase>& Class)
{
	Class.Property("PlayerArray", &AGameStateBase::PlayerArray, CPF_BlueprintReadOnly | CPF_Transient);
}

AGameStateBase::AGameStateBase()
{
	SetReplicates(true);
}

void AGameStateBase::AddPlayerState(APlayerState* PlayerState)
{
	// Reporting the same state twice leaves one entry.
	PlayerArray.AddUnique(PlayerState);
}

void AGameStateBase::RemovePlayerState(APlayerState* PlayerState)
{
	PlayerArray.Remove(PlayerState);
}
