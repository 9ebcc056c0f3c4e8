#pragma once

#include "engine/actor/Actor.h"

class AController;
class APlayerState;
class UInputComponent;

// An actor that a controller can possess.
class APawn : public AActor
{
	DECLARE_CLASS(APawn, AActor)
public:
	APawn();
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();
	// The input set-up a local player controller hands its pawn: bind actions and axes on the component.
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) {}

	AController* GetController() const { return Controller; }
	bool IsLocallyControlled() const;
	bool IsPawnControlled() const { return Controller != nullptr; }

	AController* Controller = nullptr;
	APlayerState* PlayerState = nullptr;
	UInputComponent* InputComponent = nullptr;

	// Engine use: a local player controller took this pawn; creates its input component and runs the set-up.
	void RestartForLocalPlayer();
};
