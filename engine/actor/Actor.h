#pragma once

#include "engine/actor/EngineTypes.h"
#include "engine/actor/SceneComponent.h"
#include "engine/net/LifetimeProperty.h"
#include "engine/object/Object.h"

class UActorComponent;
class UPrimitiveComponent;

struct FActorTickFunction
{
	bool bCanEverTick = false;
	bool bStartWithTickEnabled = true;
	bool bTickEnabled = false;
};

// Something placed in a world: components, an owner, a per-frame update, and a network role.
class AActor : public UObject
{
	DECLARE_CLASS(AActor, UObject)
public:
	AActor();

	// Engine hooks; an override calls the base first.
	virtual void PostInitializeComponents() {}
	virtual void BeginPlay();
	virtual void Tick(float DeltaSeconds);
	virtual void EndPlay() {}
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const;
	// A replicated property's new value has been applied on this client.
	virtual void PostNetReceive() {}

	// Content events.
	void ReceiveBeginPlay();
	void ReceiveTick(float DeltaSeconds);

	FActorTickFunction PrimaryActorTick;
	void SetActorTickEnabled(bool bEnabled);
	bool IsActorTickEnabled() const { return PrimaryActorTick.bTickEnabled; }

	class FTimerManager& GetWorldTimerManager() const;

	bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
	void DispatchBeginPlay();
	bool IsActorBeingDestroyed() const { return IsPendingKill(); }
	bool Destroy();

	void SetReplicates(bool bInReplicates) { bReplicates = bInReplicates; }
	bool GetIsReplicated() const { return bReplicates; }
	// How often a server sends a client this actor's changes, at most, per second; and how soon it comes among
	// those waiting for a client's bandwidth.
	float NetUpdateFrequency = 100.0f;
	float NetPriority = 1.0f;
	ENetRole GetLocalRole() const { return Role; }
	ENetRole GetRemoteRole() const { return RemoteRole; }
	void SetRole(ENetRole InRole) { Role = InRole; }
	void SetRemoteRole(ENetRole InRemoteRole) { RemoteRole = InRemoteRole; }
	bool HasAuthority() const { return Role == ROLE_Authority; }
	ENetMode GetNetMode() const;

	virtual void SetOwner(AActor* NewOwner);
	AActor* GetOwner() const { return Owner; }

	USceneComponent* GetRootComponent() const { return RootComponent; }
	bool SetRootComponent(USceneComponent* NewRoot);
	const TArray<UActorComponent*>& GetComponents() const { return OwnedComponents; }
	template <class T>
	T* FindComponentByClass() const
	{
		for (UActorComponent* Component : OwnedComponents)
		{
			if (T* Found = Cast<T>(Component))
			{
				return Found;
			}
		}
		return nullptr;
	}

	FVector GetActorLocation() const;
	FVector K2_GetActorLocation() const { return GetActorLocation(); }
	FRotator GetActorRotation() const;
	FVector GetActorScale3D() const;
	FTransform GetActorTransform() const;
	FVector GetActorForwardVector() const;
	FVector GetActorRightVector() const;
	FVector GetActorUpVector() const;
	bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false,
		FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorScale3D(const FVector& NewScale3D);
	void SetActorTransform(const FTransform& NewTransform);
	void AddActorLocalOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);

	void AttachToActor(
		AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
	AActor* GetAttachParentActor() const;

	int32 GetFunctionCallspace(UFunction* Function) override;
	bool CallRemoteFunction(UFunction* Function, void* Parms) override;

	// Engine use: the network id a machine's net object map gave this actor, kept here for replication's hot loops;
	// Map tells which map gave it.
	struct FNetIdCache
	{
		const void* Map = nullptr;
		uint32 Id = 0;
	};
	mutable FNetIdCache NetIdCache;

	// Engine use: registers the components with the world and tells them where they are.
	void RegisterAllComponents();
	void UnregisterAllComponents();

protected:
	void OnDefaultSubobjectCreated(UObject* Subobject) override;

	bool bReplicates = false;

private:
	ENetRole Role = ROLE_Authority;
	ENetRole RemoteRole = ROLE_None;
	AActor* Owner = nullptr;
	USceneComponent* RootComponent = nullptr;
	TArray<UActorComponent*> OwnedComponents;
	bool bActorHasBegunPlay = false;
	UFunction* ReceiveTickFunction = nullptr;
};
