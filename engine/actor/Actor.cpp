/*
 * Implements the base behaviour of actors: starting play, ticking, ownership, placement and the
 * routing of remote calls. An actor has no transform of its own; placement calls go to
 * RootComponent, and without one the getters return neutral values and the setters change nothing.
 * World services such as timers, destruction and the net driver are reached through GetWorld.
 * DispatchBeginPlay must run before Tick can pass on the ReceiveTick event, because it looks that
 * function up.
 */
#include "engine/actor/Actor.h"

#include "engine/actor/ActorComponent.h"
#include "engine/actor/PrimitiveComponent.h"
#include "engine/net/NetDriver.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

IMPLEMENT_CLASS(AActor, "/Script/Engine")

void AActor::DescribeClass(TClassBuilder<AActor>& Class)
{
	Class.Property("Owner", &AActor::Owner, CPF_Net)
		.Property("RootComponent", &AActor::RootComponent, CPF_BlueprintReadOnly)
		.Property("OwnedComponents", &AActor::OwnedComponents)
		.Event("ReceiveBeginPlay")
		.Event<float>("ReceiveTick", FUNC_None, {"DeltaSeconds"});
}

AActor::AActor() = default;

void AActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	DOREPLIFETIME(AActor, Owner);
}

void AActor::BeginPlay()
{
	ReceiveBeginPlay();
}

void AActor::Tick(float DeltaSeconds)
{
	// The function is null until play begins. Without a body the event is skipped, which spares
	// most of the work for actors that do not script their tick.
	if (ReceiveTickFunction && ReceiveTickFunction->HasBody())
	{
		// The tuple is the parameter block and must match the single float declared for
		// ReceiveTick in DescribeClass.
		std::tuple<float> Parms{DeltaSeconds};
		ProcessEvent(ReceiveTickFunction, &Parms);
	}
}

void AActor::ReceiveBeginPlay()
{
	ProcessEventByName(FName("ReceiveBeginPlay"));
}

void AActor::ReceiveTick(float DeltaSeconds)
{
	ProcessEventByName(FName("ReceiveTick"), DeltaSeconds);
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
	// An actor that can never tick stays off even when asked to turn on.
	PrimaryActorTick.bTickEnabled = PrimaryActorTick.bCanEverTick && bEnabled;
}

void AActor::DispatchBeginPlay()
{
	if (bActorHasBegunPlay || IsPendingKill())
	{
		return;
	}
	// Set before BeginPlay runs, so a nested call from inside it returns at the test above and
	// play begins only once.
	bActorHasBegunPlay = true;
	ReceiveTickFunction = FindFunction(FName("ReceiveTick"));
	BeginPlay();
}

FTimerManager& AActor::GetWorldTimerManager() const
{
	UWorld* World = GetWorld();
	// A timer manager is returned by reference, so there is no null to give back: callers need an
	// actor that is in a world.
	ENGINE_CHECK(World != nullptr);
	return World->GetTimerManager();
}

bool AActor::Destroy()
{
	UWorld* World = GetWorld();
	return World && World->DestroyActor(this);
}

ENetMode AActor::GetNetMode() const
{
	const UWorld* World = GetWorld();
	// An actor outside any world counts as standalone.
	return World ? World->GetNetMode() : NM_Standalone;
}

void AActor::SetOwner(AActor* NewOwner)
{
	// Walks up from the new owner to refuse a loop. If A owns B and B owns C, giving A the owner C
	// meets C, B and then A, so the old owner stays. A null owner skips the walk and clears the
	// field.
	for (AActor* Up = NewOwner; Up; Up = Up->Owner)
	{
		if (Up == this)
		{
			GetLog().Warning("{} cannot own itself through its owners", GetName());
			return;
		}
	}
	Owner = NewOwner;
}

bool AActor::SetRootComponent(USceneComponent* NewRoot)
{
	// A root must have been created inside this actor; null is allowed and leaves the actor
	// without a place.
	if (NewRoot && NewRoot->GetOuter() != this)
	{
		return false;
	}
	RootComponent = NewRoot;
	return true;
}

FVector AActor::GetActorLocation() const
{
	// Without a root the actor counts as standing at the origin, unrotated and at scale 1, as the
	// getters below also assume.
	return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
	return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FVector AActor::GetActorScale3D() const
{
	return RootComponent ? RootComponent->GetComponentScale() : FVector(1.0f, 1.0f, 1.0f);
}

FTransform AActor::GetActorTransform() const
{
	return RootComponent ? RootComponent->GetComponentTransform() : FTransform();
}

FVector AActor::GetActorForwardVector() const
{
	return RootComponent ? RootComponent->GetForwardVector() : FVector::ForwardVector;
}

FVector AActor::GetActorRightVector() const
{
	return RootComponent ? RootComponent->GetRightVector() : FVector::RightVector;
}

FVector AActor::GetActorUpVector() const
{
	return RootComponent ? RootComponent->GetUpVector() : FVector::UpVector;
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool, FHitResult*, ETeleportType)
{
	// False tells the caller that there was nothing to move.
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocation(NewLocation);
	return true;
}

bool AActor::SetActorRotation(const FRotator& NewRotation, ETeleportType)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation);
	return true;
}

bool AActor::SetActorLocationAndRotation(
	const FVector& NewLocation, const FRotator& NewRotation, bool, FHitResult*, ETeleportType)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation);
	return true;
}

void AActor::SetActorScale3D(const FVector& NewScale3D)
{
	if (RootComponent)
	{
		RootComponent->SetWorldScale3D(NewScale3D);
	}
}

void AActor::SetActorTransform(const FTransform& NewTransform)
{
	if (RootComponent)
	{
		RootComponent->SetWorldTransform(NewTransform);
	}
}

void AActor::AddActorLocalOffset(
	const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddLocalOffset(DeltaLocation, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	// Both actors need a root, since it is the roots that are joined; otherwise the call does
	// nothing.
	if (RootComponent && ParentActor && ParentActor->RootComponent)
	{
		RootComponent->AttachToComponent(ParentActor->RootComponent, AttachmentRules, SocketName);
	}
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
	if (RootComponent)
	{
		RootComponent->DetachFromComponent(DetachmentRules);
	}
}

AActor* AActor::GetAttachParentActor() const
{
	return RootComponent && RootComponent->GetAttachParent() ? RootComponent->GetAttachParent()->GetOwner() : nullptr;
}

// Decides where a call runs. With a net driver the driver decides; without one the call runs here,
// apart from the server calls absorbed below.
int32 AActor::GetFunctionCallspace(UFunction* Function)
{
	UWorld* World = GetWorld();
	UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	if (Driver)
	{
		return Driver->GetFunctionCallspace(this, Function);
	}
	// A copy of a server's actor left without its network (a client between two servers) must never run a
	// server call's body: that body belongs to the server, and may call back into what sent it.
	if (Function && Function->HasAnyFunctionFlags(FUNC_NetServer) && GetLocalRole() < ROLE_Authority)
	{
		return FunctionCallspace::Absorbed;
	}
	return FunctionCallspace::Local;
}

bool AActor::CallRemoteFunction(UFunction* Function, void* Parms)
{
	UWorld* World = GetWorld();
	UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	// False means that nothing was sent, either for want of a driver or because the driver
	// declined.
	return Driver && Driver->ProcessRemoteFunction(this, Function, Parms);
}

void AActor::OnDefaultSubobjectCreated(UObject* Subobject)
{
	// Keeps OwnedComponents complete as subobjects are created; other kinds of subobject are
	// ignored.
	if (UActorComponent* Component = Cast<UActorComponent>(Subobject))
	{
		OwnedComponents.Add(Component);
	}
}

void AActor::RegisterAllComponents()
{
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component)
		{
			Component->RegisterComponent();
		}
	}
	// Overlaps need every sibling in the scene first.
	for (UActorComponent* Component : OwnedComponents)
	{
		// The cast yields null for null entries and for components that are not primitives, so
		// both are passed over.
		if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component))
		{
			Primitive->UpdateCollision();
		}
	}
}

void AActor::UnregisterAllComponents()
{
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component)
		{
			Component->UnregisterComponent();
		}
	}
}
