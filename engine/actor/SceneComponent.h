#pragma once

#include "engine/actor/ActorComponent.h"
#include "engine/actor/EngineTypes.h"
#include "engine/math/Transform.h"

struct FHitResult;

enum ERelativeTransformSpace : uint8
{
	RTS_World,
	RTS_Actor,
	RTS_Component
};

// A component with a place: a transform relative to its parent, and children attached to it.
class USceneComponent : public UActorComponent
{
	DECLARE_CLASS(USceneComponent, UActorComponent)
public:
	// Attachment made in a constructor, before the component is registered.
	void SetupAttachment(USceneComponent* Parent, FName SocketName = NAME_None);
	bool AttachToComponent(
		USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName = NAME_None);
	void DetachFromComponent(const FDetachmentTransformRules& Rules);
	USceneComponent* GetAttachParent() const { return AttachParent; }
	FName GetAttachSocketName() const { return AttachSocketName; }
	const TArray<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }

	FVector GetRelativeLocation() const { return RelativeLocation; }
	FRotator GetRelativeRotation() const { return RelativeRotation; }
	FVector GetRelativeScale3D() const { return RelativeScale3D; }
	FTransform GetRelativeTransform() const;
	void SetRelativeLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation);
	void SetRelativeScale3D(const FVector& NewScale);
	void SetRelativeTransform(const FTransform& NewTransform);
	// Moves by an offset in the component's own frame (its relative rotation, not its scale).
	void AddLocalOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);

	FTransform GetComponentTransform() const;
	// A root's place is its relative one: no rotation needs building for it.
	FVector GetComponentLocation() const;
	FRotator GetComponentRotation() const;
	FVector GetComponentScale() const;
	FVector GetForwardVector() const;
	FVector GetRightVector() const;
	FVector GetUpVector() const;
	void SetWorldLocation(const FVector& NewLocation);
	void SetWorldRotation(const FRotator& NewRotation);
	void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation);
	void SetWorldScale3D(const FVector& NewScale);
	void SetWorldTransform(const FTransform& NewTransform);

	// A socket's transform; components without sockets answer with their own transform.
	virtual FTransform GetSocketTransform(FName SocketName, ERelativeTransformSpace Space = RTS_World) const;
	virtual bool DoesSocketExist(FName SocketName) const { return false; }

	// Engine use: the children a move of this component walks down to, in order. The list is read afresh at each
	// step, as a child's update may detach components from this one.
	template <typename FVisitor>
	void ForEachChildToNotify(FVisitor&& Visit) const;

	void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
	void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
	bool GetVisibleFlag() const { return bVisible; }
	bool IsVisible() const { return bVisible && !bHiddenInGame; }
	bool bHiddenInGame = false;

protected:
	// Called after this component's world transform changed, for it and for everything attached below it, while it
	// asks for it with SetReceivesTransformUpdates: a component that only reads its place when asked needs no call,
	// and a move of its parent then passes it over.
	virtual void OnUpdateTransform() {}
	void SetReceivesTransformUpdates(bool bReceives);

	// The world transform of this component and of everything below it must be built again.
	void InvalidateComponentTransform();

private:
	void PropagateTransformUpdate();
	void NotifyTransformUpdated();
	// This component or something attached below it asks for transform updates.
	bool WantsTransformUpdates() const
	{
		return bReceivesTransformUpdates || ChildrenToNotify != 0 || AttachChildren.Num() > ChildBits;
	}
	void AddAttachChild(USceneComponent* Child);
	void RemoveAttachChild(USceneComponent* Child);
	void SetChildToNotify(int32 Index, bool bNotify);
	// Tells the parent when WantsTransformUpdates turned.
	void ReportTransformInterest(bool bWantedBefore);
	void SetWorldTransformKeepingScale(const FVector& Location, const FRotator& Rotation);
	FTransform GetParentTransform() const;
	// The trigonometry of RelativeRotation, computed again whenever its bits differ from those it was kept for.
	const FRotationTrig& GetRelativeTrig() const;
	bool IsRelativeTrigFresh() const;

	// What a move reads and writes comes first, together, so that it spans as few cache lines as can be.
	TArray<USceneComponent*> AttachChildren;
	// Bit I: a move must walk down to AttachChildren[I], so the walk reads no child that would ignore it. Children
	// past the mask's width are always walked to.
	static constexpr int32 ChildBits = 64;
	uint64 ChildrenToNotify = 0;
	USceneComponent* AttachParent = nullptr;
	FVector RelativeLocation;
	FRotator RelativeRotation;
	FVector RelativeScale3D = FVector(1.0f, 1.0f, 1.0f);
	FName AttachSocketName;
	bool bReceivesTransformUpdates = false;
	mutable bool bComponentTransformValid = false;
	mutable bool bRelativeTransformValid = false;
	bool bVisible = true;
	mutable bool bRelativeTrigKept = false;
	// A step that moves along its own axes and then reads its forward axis asks for one rotator's angles twice.
	mutable FRotator RelativeTrigRotation;
	mutable FRotationTrig RelativeTrig;
	// Built on first use after a change of this component's or a parent's place.
	mutable FTransform CachedComponentTransform;
	// The rotator's trigonometry, kept until this component's own place changes (its parent moves far more often).
	mutable FTransform CachedRelativeTransform;
};

template <typename FVisitor>
void USceneComponent::ForEachChildToNotify(FVisitor&& Visit) const
{
	for (int32 Index = 0; Index < AttachChildren.Num(); ++Index)
	{
		if (Index < ChildBits && !(ChildrenToNotify & (uint64(1) << Index)))
		{
			continue;
		}
		if (USceneComponent* Child = AttachChildren[Index])
		{
			Visit(*Child);
		}
	}
}
