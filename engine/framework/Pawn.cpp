/*
 * Ties a pawn to its controller and sets up input when that controller is a local player's.
 * PossessedBy stores the controller, takes over its player state and ownership, then calls
 * RestartForLocalPlayer for a local player controller. UnPossessed clears both links and the
 * bindings but keeps the input component, which the next possession reuses.
 */
#include "engine/framework/Pawn.h"

#include "engine/framework/PlayerController.h"
#include "engine/framework/PlayerState.h"
#include "engine/input/InputComponent.h"
#include "engine/object/ClassBuilder.h"
#include "engine/object/NewObject.h"

IMPLEMENT_CLASS(APawn, "/Script/Engine")

void APawn::DescribeClass(TClassBuilder<APawn>& Class)
{
	Class.Property("Controller", &APawn::Controller, CPF_Net)
		.Property("PlayerState", &APawn::PlayerState, CPF_Net)
		.Property("InputComponent", &APawn::InputComponent);
}

APawn::APawn()
{
	SetReplicates(true);
}

void APawn::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(APawn, Controller);
	DOREPLIFETIME(APawn, PlayerState);
}

void APawn::PossessedBy(AController* NewController)
{
	Controller = NewController;
	PlayerState = NewController ? NewController->PlayerState : nullptr;
	SetOwner(NewController);
	if (APlayerController* PC = Cast<APlayerController>(NewController); PC && PC->IsLocalController())
	{
		RestartForLocalPlayer();
	}
}

void APawn::UnPossessed()
{
	Controller = nullptr;
	PlayerState = nullptr;
	if (InputComponent)
	{
		InputComponent->ClearActionBindings();
		InputComponent->ClearAxisBindings();
	}
}

bool APawn::IsLocallyControlled() const
{
	const APlayerController* PC = Cast<APlayerController>(Controller);
	return PC && PC->IsLocalController();
}

void APawn::RestartForLocalPlayer()
{
	// The component is made once per pawn and kept, so a second possession skips this block and
	// only binds again.
	if (!InputComponent)
	{
		InputComponent = NewObject<UInputComponent>(this, UInputComponent::StaticClass(), FName("PawnInputComponent0"));
		InputComponent->RegisterComponent();
	}
	// Old bindings go first: without this, running the set-up twice on the same component would
	// bind each action twice.
	InputComponent->ClearActionBindings();
	InputComponent->ClearAxisBindings();
	SetupPlayerInputComponent(InputComponent);
}
