#pragma once

#include "engine/actor/SceneComponent.h"
#include "engine/object/Delegate.h"
#include "engine/world/HitResult.h"
#include "engine/world/collision/CollisionProxy.h"

#include <vector>

class UPrimitiveComponent;
class UWorld;

using FComponentBeginOverlapSignature =
	TDynamicMulticastDelegate<UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32, bool, const FHitResult&>;
using FComponentEndOverlapSignature =
	TDynamicMulticastDelegate<UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32>;

// A component that collides: a simple sphere in its world's collision scene, with the engine's channel rules.
// Moving it (or anything it is attached to) reports the overlaps it begins and ends.
class UPrimitiveComponent : public USceneComponent
{
	DECLARE_CLASS(UPrimitiveComponent, USceneComponent)
private:
	// What a move reads comes first, together, right after the scene component's own; the responses only settings
	// read.
	FCollisionProxyId ProxyId = InvalidCollisionProxyId;
	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::NoCollision;
	bool bGenerateOverlapEvents = false;
	// Overlaps have been looked up since the proxy entered the scene.
	bool bOverlapsKnown = false;
	TArray<UPrimitiveComponent*> OverlappingComponents;

public:
	void SetCollisionEnabled(ECollisionEnabled::Type NewType);
	ECollisionEnabled::Type GetCollisionEnabled() const { return CollisionEnabled; }
	// Unknown profiles are reported and change nothing.
	void SetCollisionProfileName(FName ProfileName);
	FName GetCollisionProfileName() const { return CollisionProfileName; }
	void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
	void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
	ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const
	{
		return Responses.GetResponse(Channel);
	}
	void SetCollisionObjectType(ECollisionChannel Channel);
	ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
	void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents);
	bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }

	// The unscaled radius of the simple collision sphere; 0 means no shape.
	virtual float GetCollisionSphereRadius() const { return 0.0f; }
	float GetScaledSphereRadius() const;

	const TArray<UPrimitiveComponent*>& GetOverlappingComponents() const { return OverlappingComponents; }
	bool IsOverlappingComponent(const UPrimitiveComponent* Other) const
	{
		return OverlappingComponents.Contains(const_cast<UPrimitiveComponent*>(Other));
	}
	FCollisionProxyId GetCollisionProxyId() const { return ProxyId; }

	FComponentBeginOverlapSignature OnComponentBeginOverlap;
	FComponentEndOverlapSignature OnComponentEndOverlap;

	// The scene changed under this component (its shape, settings or place): refresh its proxy and overlaps.
	void UpdateCollision();

protected:
	void OnRegister() override;
	void OnUnregister() override;
	void OnUpdateTransform() override;

private:
	FCollisionProxy MakeProxy() const;
	void UpdateCollisionPlace();
	void RefreshTransformInterest();
	void UpdateOverlaps();
	bool OverlapsAreUnchanged(const UWorld& World, const std::vector<FCollisionProxyId>& Found) const;
	void BeginOverlapWith(UPrimitiveComponent* Other);
	void EndOverlapWith(UPrimitiveComponent* Other);

	ECollisionChannel ObjectType = ECC_WorldStatic;
	FCollisionResponseContainer Responses{ECR_Ignore};
	FName CollisionProfileName = FName("NoCollision");
};
