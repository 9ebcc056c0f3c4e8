/*
 * Declares a player's replicated id and name, with plain accessors and the play hooks that add the
 * record to the game state and remove it.
 */
#pragma once

#include "engine/actor/Actor.h"

// One player's record, replicated to every client.
class APlayerState : public AActor
{
	DECLARE_CLASS(APlayerState, AActor)
public:
	APlayerState();
	void BeginPlay() override;
	void EndPlay() override;
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	int32 GetPlayerId() const { return PlayerId; }
	// Nothing here checks for duplicates; keeping ids unique is up to the caller.
	void SetPlayerId(int32 NewId) { PlayerId = NewId; }
	const FString& GetPlayerName() const { return PlayerName; }
	void SetPlayerName(const FString& NewName) { PlayerName = NewName; }

	int32 PlayerId = 0;
	FString PlayerName;
};
