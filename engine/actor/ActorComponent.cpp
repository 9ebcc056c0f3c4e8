/*
 * Ties a component to its actor and world: the owner is the nearest actor up the chain of outers,
 * the world is that owner's, and the registration hooks run only when the registered state
 * changes.
 */
#include "engine/actor/ActorComponent.h"

#include "engine/actor/Actor.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UActorComponent, "/Script/Engine")

void UActorComponent::DescribeClass(TClassBuilder<UActorComponent>&) {}

AActor* UActorComponent::GetOwner() const
{
	if (CachedOwner)
	{
		return CachedOwner;
	}
	for (UObject* O = GetOuter(); O; O = O->GetOuter())
	{
		if (AActor* Actor = Cast<AActor>(O))
		{
			// Only a found owner is kept; a failed walk is made again on the next call.
			CachedOwner = Actor;
			return Actor;
		}
	}
	return nullptr;
}

UWorld* UActorComponent::GetWorld() const
{
	AActor* Owner = GetOwner();
	return Owner ? Owner->GetWorld() : nullptr;
}

void UActorComponent::RegisterComponent()
{
	if (!bRegistered)
	{
		bRegistered = true;
		OnRegister();
	}
}

void UActorComponent::UnregisterComponent()
{
	if (bRegistered)
	{
		OnUnregister();
		bRegistered = false;
	}
}
