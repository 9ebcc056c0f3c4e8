/*
 * Ties a controller to its pawn and keeps both ends of the link in step. Possess lets go of a
 * different pawn first, then OnPossess takes the new one from whoever holds it and tells it so.
 * Pawn and PlayerState reach other machines by replication.
 */
#include "engine/framework/Controller.h"

#include "engine/framework/Pawn.h"
#include "engine/framework/PlayerState.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(AController, "/Script/Engine")

void AController::DescribeClass(TClassBuilder<AController>& Class)
{
	Class
		.Property("PlayerState", &AController::PlayerState, CPF_Net | CPF_RepNotify | CPF_BlueprintReadOnly,
			"OnRep_PlayerState")
		.Property("Pawn", &AController::Pawn, CPF_Net | CPF_RepNotify, "OnRep_Pawn")
		.Function("OnRep_PlayerState", &AController::OnRep_PlayerState)
		.Function("OnRep_Pawn", &AController::OnRep_Pawn);
}

void AController::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AController, PlayerState);
	DOREPLIFETIME(AController, Pawn);
}

void AController::Possess(APawn* InPawn)
{
	if (!HasAuthority())
	{
		GetLog().Warning(
			"{} cannot possess {} without authority", GetName(), InPawn ? InPawn->GetName() : FString("none"));
		return;
	}
	// Possessing null ends here: it only releases the current pawn.
	if (Pawn && Pawn != InPawn)
	{
		UnPossess();
	}
	if (InPawn)
	{
		OnPossess(InPawn);
	}
}

void AController::UnPossess()
{
	if (Pawn)
	{
		// The pawn and the OnUnPossess hook are told while Pawn is still set, so an override can
		// still reach it through GetPawn.
		Pawn->UnPossessed();
		OnUnPossess();
		Pawn = nullptr;
	}
}

void AController::OnPossess(APawn* InPawn)
{
	if (InPawn->Controller)
	{
		if (AController* Previous = InPawn->Controller; Previous != this)
		{
			// The previous controller must let go first, or two controllers would point at one
			// pawn.
			Previous->UnPossess();
		}
	}
	Pawn = InPawn;
	Pawn->PossessedBy(this);
}

void AController::OnRep_PlayerState() {}
