#pragma once

#include "engine/actor/Actor.h"

class APawn;
class APlayerState;

// Something that possesses a pawn: a player or an AI.
class AController : public AActor
{
	DECLARE_CLASS(AController, AActor)
public:
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	virtual void Possess(APawn* InPawn);
	virtual void UnPossess();
	APawn* GetPawn() const { return Pawn; }
	template <class T>
	T* GetPawn() const
	{
		return Cast<T>(Pawn);
	}

	// The player state arrived or changed by replication (clients only).
	virtual void OnRep_PlayerState();
	virtual void OnRep_Pawn() {}

	APlayerState* PlayerState = nullptr;

protected:
	virtual void OnPossess(APawn* InPawn);
	virtual void OnUnPossess() {}

private:
	APawn* Pawn = nullptr;
};
