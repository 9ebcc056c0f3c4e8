#include "engine/world/World.h"

#include "engine/actor/PrimitiveComponent.h"
#include "engine/framework/GameModeBase.h"
#include "engine/framework/GameStateBase.h"
#include "engine/framework/Machine.h"
#include "engine/net/NetDriver.h"
#include "engine/object/ClassBuilder.h"

#include <algorithm>

IMPLEMENT_CLASS(UWorld, "/Script/Engine")

namespace
{
// The actors a tick walks lie scattered over the heap, and a tick waits mostly on memory: the actor, its root
// component, the list of what is attached to the root, the children a move walks down to, and their collision
// entries. They are fetched a batch of actors at a time, so that the misses of one batch (in the address cache as in
// memory) are served side by side instead of one after another, and each stage finds what it reads brought by the
// stage before, a batch earlier. A prefetch hint that misses the address cache is dropped on this kind of machine, so
// the part of each object its static type vouches for is read for real (which also brings its page in), and only the
// rest, of an actor a batch later, is left to hints.
constexpr int32 BatchSize = 8;
constexpr int32 ActorBatchesAhead = 5;
constexpr int32 RootBatchesAhead = 4;
constexpr int32 ChildListBatchesAhead = 3;
constexpr int32 ChildBatchesAhead = 2;
constexpr int32 ProxyBatchesAhead = 1;
constexpr int32 LineBytes = 64;
// Beyond what the static types vouch for: the rest of a unit-sized actor, and of a mesh component.
constexpr int32 ActorHintBytes = 576;
constexpr int32 ComponentHintBytes = 448;

// Reads one byte of every line of [Object, Object + Bytes): Bytes must lie inside the object.
void Touch(const void* Object, size_t Bytes)
{
	const volatile char* Start = static_cast<const volatile char*>(Object);
	for (size_t Offset = 0; Offset < Bytes; Offset += LineBytes)
	{
		(void)Start[Offset];
	}
}

// Hints [Object + From, Object + To); past the object's end a hint is harmless.
void Hint(const void* Object, size_t From, size_t To)
{
	const char* Start = static_cast<const char*>(Object);
	for (size_t Offset = From; Offset < To; Offset += LineBytes)
	{
		__builtin_prefetch(Start + Offset);
	}
}

// Visits the actors of the batch BatchesAhead after the one that starts at Index, which lies before the list for the
// batches asked for ahead of the walk.
template <typename FVisitor>
void ForEachInBatch(const TArray<AActor*>& Ticking, int32 Index, int32 BatchesAhead, FVisitor&& Visit)
{
	const int32 First = Index + BatchesAhead * BatchSize;
	const int32 End = std::min(First + BatchSize, Ticking.Num());
	for (int32 Ahead = std::max(First, 0); Ahead < End; ++Ahead)
	{
		Visit(*Ticking[Ahead]);
	}
}

template <typename FVisitor>
void ForEachRootInBatch(const TArray<AActor*>& Ticking, int32 Index, int32 BatchesAhead, FVisitor&& Visit)
{
	ForEachInBatch(Ticking, Index, BatchesAhead, [&Visit](const AActor& Actor) {
		if (const USceneComponent* Root = Actor.GetRootComponent())
		{
			Visit(*Root);
		}
	});
}
}

void UWorld::FetchAhead(const TArray<AActor*>& Ticking, int32 Index) const
{
	if (Index % BatchSize != 0)
	{
		return;
	}
	ForEachInBatch(Ticking, Index, ActorBatchesAhead, [](const AActor& Actor) { Touch(&Actor, sizeof(AActor)); });
	ForEachInBatch(Ticking, Index, RootBatchesAhead, [](const AActor& Actor) {
		Hint(&Actor, sizeof(AActor), ActorHintBytes);
		if (const USceneComponent* Root = Actor.GetRootComponent())
		{
			Touch(Root, sizeof(USceneComponent));
		}
	});
	ForEachRootInBatch(Ticking, Index, ChildListBatchesAhead, [](const USceneComponent& Root) {
		if (Root.GetAttachChildren().Num() > 0)
		{
			Touch(Root.GetAttachChildren().GetData(), 1);
		}
	});
	ForEachRootInBatch(Ticking, Index, ChildBatchesAhead, [](const USceneComponent& Root) {
		Root.ForEachChildToNotify([](const USceneComponent& Child) {
			Touch(&Child, sizeof(USceneComponent));
			Hint(&Child, sizeof(USceneComponent), ComponentHintBytes);
		});
	});
	ForEachRootInBatch(Ticking, Index, ProxyBatchesAhead, [this](const USceneComponent& Root) {
		Root.ForEachChildToNotify([this](const USceneComponent& Child) {
			if (const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(&Child))
			{
				const char* Tail = reinterpret_cast<const char*>(Primitive) + sizeof(USceneComponent);
				Touch(Tail, sizeof(UPrimitiveComponent) - sizeof(USceneComponent));
				CollisionScene.FetchForMove(Primitive->GetCollisionProxyId());
			}
		});
	});
}

void UWorld::DescribeClass(TClassBuilder<UWorld>&) {}

AActor* UWorld::SpawnActor(
	UClass* Class, const FVector* Location, const FRotator* Rotation, const FActorSpawnParameters& Params)
{
	if (!Class || !Class->IsChildOf(AActor::StaticClass()))
	{
		GetLog().Warning("SpawnActor: {} is not an actor class", Class ? Class->GetName() : FString("none"));
		return nullptr;
	}
	AActor* Actor = Cast<AActor>(StaticConstructObject(*GetMachine(), Class, this, Params.Name));
	if (!Actor)
	{
		return nullptr;
	}
	if (Params.bRemoteOwned)
	{
		Actor->SetRole(ROLE_SimulatedProxy);
		Actor->SetRemoteRole(ROLE_Authority);
	}
	else
	{
		Actor->SetRemoteRole(Actor->GetIsReplicated() ? ROLE_SimulatedProxy : ROLE_None);
	}
	Actor->SetOwner(Params.Owner);
	Actor->PrimaryActorTick.bTickEnabled =
		Actor->PrimaryActorTick.bCanEverTick && Actor->PrimaryActorTick.bStartWithTickEnabled;
	if (USceneComponent* Root = Actor->GetRootComponent())
	{
		Root->SetRelativeLocationAndRotation(
			Location ? *Location : FVector::ZeroVector, Rotation ? *Rotation : FRotator::ZeroRotator);
	}
	Actors.Add(Actor);
	Actor->RegisterAllComponents();
	Actor->PostInitializeComponents();
	if (bBegunPlay && !Params.bDeferBeginPlay)
	{
		Actor->DispatchBeginPlay();
	}
	return Actor;
}

bool UWorld::DestroyActor(AActor* Actor)
{
	if (!Actor || Actor->IsPendingKill() || Actor->GetWorld() != this)
	{
		return false;
	}
	if (NetDriver)
	{
		NetDriver->NotifyActorDestroyed(Actor);
	}
	Actor->EndPlay();
	// Whatever rides on this actor stays where it is in the world.
	for (AActor* Other : TArray<AActor*>(Actors))
	{
		if (Other != Actor && Other->GetAttachParentActor() == Actor)
		{
			Other->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
		}
	}
	Actor->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	Actor->UnregisterAllComponents();
	Actors.Remove(Actor);
	ForgetFrameworkActor(Actor);
	for (UActorComponent* Component : Actor->GetComponents())
	{
		if (Component)
		{
			Component->MarkPendingKill();
		}
	}
	Actor->MarkPendingKill();
	return true;
}

void UWorld::BeginPlay()
{
	if (bBegunPlay)
	{
		return;
	}
	// By index: actors spawned by an earlier begin-play join the walk.
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		Actors[Index]->DispatchBeginPlay();
	}
	bBegunPlay = true;
	if (LevelBeginPlay)
	{
		LevelBeginPlay(*this);
	}
}

void UWorld::Tick(float DeltaSeconds)
{
	DeltaTimeSeconds = DeltaSeconds;
	TimeSeconds += DeltaSeconds;
	// Actors spawned during this frame tick from the next one.
	const TArray<AActor*> Ticking = Actors;
	// The walk asks only for batches ahead of its own: the first ones are asked for before it starts.
	for (int32 Index = -ActorBatchesAhead * BatchSize; Index < 0; Index += BatchSize)
	{
		FetchAhead(Ticking, Index);
	}
	for (int32 Index = 0; Index < Ticking.Num(); ++Index)
	{
		FetchAhead(Ticking, Index);
		AActor* Actor = Ticking[Index];
		if (!Actor->IsPendingKill() && Actor->HasActorBegunPlay() && Actor->IsActorTickEnabled())
		{
			Actor->Tick(DeltaSeconds);
		}
	}
	TimerManager.Tick(DeltaSeconds);
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
	ECollisionChannel TraceChannel, const FCollisionQueryParams& Params) const
{
	std::vector<uint64> Ignore;
	for (const AActor* Actor : Params.IgnoredActors)
	{
		if (Actor)
		{
			Ignore.push_back(Actor->GetSerialNumber());
		}
	}
	OutHit = FHitResult();
	OutHit.TraceStart = Start;
	OutHit.TraceEnd = End;
	FTraceHit Hit;
	if (!CollisionScene.LineTraceSingle(Start, End, TraceChannel, Ignore, Hit))
	{
		return false;
	}
	OutHit.bBlockingHit = true;
	OutHit.bStartPenetrating = Hit.bStartPenetrating;
	OutHit.Time = Hit.Time;
	OutHit.Distance = Hit.Distance;
	OutHit.Location = OutHit.ImpactPoint = Hit.Location;
	OutHit.Normal = OutHit.ImpactNormal = Hit.Normal;
	OutHit.Component = FindPrimitive(Hit.Proxy);
	OutHit.HitActor = OutHit.Component ? OutHit.Component->GetOwner() : nullptr;
	return true;
}

UPrimitiveComponent* UWorld::FindPrimitive(FCollisionProxyId Id) const
{
	const uint32 Slot = FCollisionScene::SlotOf(Id);
	return Id != InvalidCollisionProxyId && Slot < Primitives.size() && Primitives[Slot].Id == Id
		? Primitives[Slot].Component
		: nullptr;
}

void UWorld::RegisterPrimitive(FCollisionProxyId Id, UPrimitiveComponent* Component)
{
	// A full scene gives no id; such a component is never found by a query.
	if (Id == InvalidCollisionProxyId)
	{
		return;
	}
	const uint32 Slot = FCollisionScene::SlotOf(Id);
	if (Slot >= Primitives.size())
	{
		Primitives.resize(Slot + 1);
	}
	Primitives[Slot] = FPrimitiveEntry{Id, Component};
}

void UWorld::UnregisterPrimitive(FCollisionProxyId Id)
{
	const uint32 Slot = FCollisionScene::SlotOf(Id);
	if (Id != InvalidCollisionProxyId && Slot < Primitives.size() && Primitives[Slot].Id == Id)
	{
		Primitives[Slot] = FPrimitiveEntry{};
	}
}

// The world's own pointers to its game mode and game state must never outlive them.
void UWorld::ForgetFrameworkActor(const AActor* Actor)
{
	if (Actor == static_cast<const AActor*>(GameState))
	{
		GameState = nullptr;
	}
	if (Actor == static_cast<const AActor*>(AuthorityGameMode))
	{
		AuthorityGameMode = nullptr;
	}
}

void UWorld::CleanupWorld()
{
	for (AActor* Actor : TArray<AActor*>(Actors))
	{
		DestroyActor(Actor);
	}
	AuthorityGameMode = nullptr;
	GameState = nullptr;
}
