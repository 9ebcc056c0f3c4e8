#pragma once

#include "engine/actor/Actor.h"
#include "engine/object/NewObject.h"
#include "engine/world/HitResult.h"
#include "engine/world/TimerManager.h"
#include "engine/world/collision/CollisionScene.h"

#include <functional>
#include <vector>

class AGameModeBase;
class AGameStateBase;
class UNetDriver;
class UPrimitiveComponent;

struct FCollisionQueryParams
{
	bool bTraceComplex = false;
	TArray<const AActor*> IgnoredActors;

	FCollisionQueryParams() = default;
	explicit FCollisionQueryParams(bool bInTraceComplex) : bTraceComplex(bInTraceComplex) {}
	void AddIgnoredActor(const AActor* Actor) { IgnoredActors.Add(Actor); }
};

// One loaded map on one machine: its actors, time, timers and collision.
class UWorld : public UObject
{
	DECLARE_CLASS(UWorld, UObject)
public:
	UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

	// The map's short name, "LevelGeneration" for "/Game/Maps/LevelGeneration".
	FString GetMapName() const { return MapName; }
	void SetMapName(const FString& InMapName) { MapName = InMapName; }

	ENetMode GetNetMode() const { return NetMode; }
	void SetNetMode(ENetMode InNetMode) { NetMode = InNetMode; }
	bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }
	UNetDriver* GetNetDriver() const { return NetDriver; }
	void SetNetDriver(UNetDriver* InNetDriver) { NetDriver = InNetDriver; }

	AGameModeBase* GetAuthGameMode() const { return AuthorityGameMode; }
	void SetAuthGameMode(AGameModeBase* GameMode) { AuthorityGameMode = GameMode; }
	AGameStateBase* GetGameState() const { return GameState; }
	void SetGameState(AGameStateBase* InGameState) { GameState = InGameState; }

	// Spawns an actor of Class (AActor or a subclass) with its constructor and components; it begins play at once
	// when the world already has. Null when the class is not an actor class.
	AActor* SpawnActor(UClass* Class, const FVector* Location = nullptr, const FRotator* Rotation = nullptr,
		const FActorSpawnParameters& Params = FActorSpawnParameters());
	template <class T>
	T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
		const FActorSpawnParameters& Params = FActorSpawnParameters())
	{
		return Cast<T>(
			Class && Class->IsChildOf(T::StaticClass()) ? SpawnActor(Class, &Location, &Rotation, Params) : nullptr);
	}
	template <class T>
	T* SpawnActor(const FVector& Location = FVector::ZeroVector, const FRotator& Rotation = FRotator::ZeroRotator,
		const FActorSpawnParameters& Params = FActorSpawnParameters())
	{
		return SpawnActor<T>(T::StaticClass(), Location, Rotation, Params);
	}
	bool DestroyActor(AActor* Actor);

	// Actors in spawn order; destroyed ones have left the list.
	const TArray<AActor*>& GetActors() const { return Actors; }

	bool HasBegunPlay() const { return bBegunPlay; }
	// Begins play for every actor (those spawned meanwhile included), then runs the level's own begin-play.
	void BeginPlay();
	std::function<void(UWorld&)> LevelBeginPlay;
	void Tick(float DeltaSeconds);
	float GetTimeSeconds() const { return TimeSeconds; }
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	FTimerManager& GetTimerManager() { return TimerManager; }

	// First blocking hit on the channel, skipping the ignored actors.
	bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
		ECollisionChannel TraceChannel, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;

	FCollisionScene& GetCollisionScene() { return CollisionScene; }
	void RegisterPrimitive(FCollisionProxyId Id, UPrimitiveComponent* Component);
	void UnregisterPrimitive(FCollisionProxyId Id);
	UPrimitiveComponent* FindPrimitive(FCollisionProxyId Id) const;
	std::vector<FCollisionProxyId>& GetOverlapScratch() { return OverlapScratch; }

	// Ends play for every actor and destroys them, as when the map is left.
	void CleanupWorld();

private:
	void ForgetFrameworkActor(const AActor* Actor);
	// Fetches what the ticks a few actors after Index will read.
	void FetchAhead(const TArray<AActor*>& Ticking, int32 Index) const;

	FString MapName;
	ENetMode NetMode = NM_Standalone;
	UNetDriver* NetDriver = nullptr;
	AGameModeBase* AuthorityGameMode = nullptr;
	AGameStateBase* GameState = nullptr;
	TArray<AActor*> Actors;
	bool bBegunPlay = false;
	float TimeSeconds = 0.0f;
	float DeltaTimeSeconds = 0.0f;
	FTimerManager TimerManager;
	FCollisionScene CollisionScene;
	// By the scene's slot, as overlap queries look up every proxy they find.
	struct FPrimitiveEntry
	{
		FCollisionProxyId Id = InvalidCollisionProxyId;
		UPrimitiveComponent* Component = nullptr;
	};
	std::vector<FPrimitiveEntry> Primitives;
	std::vector<FCollisionProxyId> OverlapScratch;
};
