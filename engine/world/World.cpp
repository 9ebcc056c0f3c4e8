#include "engine/world/World.h"

#include "engine/actor/PrimitiveComponent.h"
#include "engine/framework/GameModeBase.h"
#include "engine/framework/GameStateBase.h"
#include "engine/framework/Machine.h"
#include "engine/net/NetDriver.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UWorld, "/Script/Engine")

namespace
{
// The actors a tick walks lie scattered over the heap, and a tick waits mostly on fetching the actor, its root
// component and the list of what is attached to the root. Fetches asked for a few actors ahead arrive while the ticks
// before them run; each later one is asked for once the fetch that finds it has arrived.
constexpr int32 ActorFetchAhead = 6;
constexpr int32 RootFetchAhead = 3;
constexpr int32 ActorFetchBytes = 576;
constexpr int32 RootFetchBytes = 320;

void PrefetchBytes(const void* Object, int32 Bytes)
{
	if (!Object)
	{
		return;
	}
	const char* Start = static_cast<const char*>(Object);
	for (int32 Offset = 0; Offset < Bytes; Offset += 64)
	{
		__builtin_prefetch(Start + Offset);
	}
}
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
	for (int32 Index = 0; Index < Ticking.Num(); ++Index)
	{
		if (Index + ActorFetchAhead < Ticking.Num())
		{
			PrefetchBytes(Ticking[Index + ActorFetchAhead], ActorFetchBytes);
		}
		if (Index + RootFetchAhead < Ticking.Num())
		{
			PrefetchBytes(Ticking[Index + RootFetchAhead]->GetRootComponent(), RootFetchBytes);
		}
		if (Index + 1 < Ticking.Num())
		{
			if (const USceneComponent* Root = Ticking[Index + 1]->GetRootComponent())
			{
				PrefetchBytes(Root->GetAttachChildren().GetData(), 64);
			}
		}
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
