/*
 * Places components in a tree of attachments. The relative location, rotation and scale are what
 * is stored; world transforms are composed from them up the chain on demand and cached. The
 * setters that move a component, world ones included, end by writing relative values, dropping the
 * caches from there down and then notifying registered components below. To keep that walk short,
 * each component tells its parent whether its branch wants updates, and the parent holds the
 * answers as bits matched to its children by index.
 */
#include "engine/actor/SceneComponent.h"

#include "engine/object/ClassBuilder.h"

#include <cstring>

IMPLEMENT_CLASS(USceneComponent, "/Script/Engine")

void USceneComponent::DescribeClass(TClassBuilder<USceneComponent>& Class)
{
	Class.Property("bHiddenInGame", &USceneComponent::bHiddenInGame, CPF_Edit | CPF_BlueprintReadOnly)
		.Property("AttachParent", &USceneComponent::AttachParent)
		.Property("AttachChildren", &USceneComponent::AttachChildren);
}

void USceneComponent::SetupAttachment(USceneComponent* Parent, FName SocketName)
{
	// This attaches only once: a component that already has a parent keeps it, and a null parent
	// or the component itself is ignored.
	if (!Parent || Parent == this || AttachParent)
	{
		return;
	}
	AttachParent = Parent;
	AttachSocketName = SocketName;
	Parent->AddAttachChild(this);
	// A transform cached while there was no parent is wrong now. Left valid below a parent whose
	// own is invalid, it would also be missed by later invalidations, which stop at the first
	// invalid one. No update is sent from here.
	InvalidateComponentTransform();
}

bool USceneComponent::AttachToComponent(
	USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName)
{
	// The walk starts at the new parent itself, so attaching a component to itself is refused as
	// well. A loop would make composing a transform recurse without end. Nothing has changed yet
	// when this fails.
	for (USceneComponent* Up = Parent; Up; Up = Up->AttachParent)
	{
		if (Up == this)
		{
			GetLog().Warning("cannot attach {} below itself", GetName());
			return false;
		}
	}
	if (!Parent)
	{
		return false;
	}
	// Taken before the parent changes, since afterwards it would be composed from the new one.
	const FTransform World = GetComponentTransform();
	if (AttachParent)
	{
		AttachParent->RemoveAttachChild(this);
	}
	AttachParent = Parent;
	AttachSocketName = SocketName;
	Parent->AddAttachChild(this);

	const FTransform Socket = Parent->GetSocketTransform(SocketName);
	// The old world place as seen from the socket. With a world X of 100, a relative X of 10 and
	// an unturned, unscaled socket at X 30, KeepWorld stores 70, KeepRelative leaves 10 (world 40)
	// and SnapToTarget stores 0 (world 30).
	const FTransform KeptWorld = World.GetRelativeTransform(Socket);
	const auto Pick = [](EAttachmentRule Rule, auto Relative, auto Kept, auto Snapped) {
		return Rule == EAttachmentRule::KeepRelative ? Relative : Rule == EAttachmentRule::KeepWorld ? Kept : Snapped;
	};
	RelativeLocation = Pick(Rules.LocationRule, RelativeLocation, KeptWorld.GetLocation(), FVector::ZeroVector);
	RelativeRotation = Pick(Rules.RotationRule, RelativeRotation, KeptWorld.Rotator(), FRotator::ZeroRotator);
	RelativeScale3D = Pick(Rules.ScaleRule, RelativeScale3D, KeptWorld.GetScale3D(), FVector(1.0f, 1.0f, 1.0f));
	PropagateTransformUpdate();
	return true;
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& Rules)
{
	if (!AttachParent)
	{
		return;
	}
	// Read while the parent is still there. Under an unturned, unscaled parent at X 100, a
	// relative X of 10 becomes 110 with KeepWorld; with KeepRelative it stays 10, which now is the
	// world place.
	const FTransform World = GetComponentTransform();
	AttachParent->RemoveAttachChild(this);
	AttachParent = nullptr;
	AttachSocketName = NAME_None;
	if (Rules.LocationRule == EDetachmentRule::KeepWorld) RelativeLocation = World.GetLocation();
	if (Rules.RotationRule == EDetachmentRule::KeepWorld) RelativeRotation = World.Rotator();
	if (Rules.ScaleRule == EDetachmentRule::KeepWorld) RelativeScale3D = World.GetScale3D();
	PropagateTransformUpdate();
}

void USceneComponent::SetRelativeLocation(const FVector& NewLocation, bool, FHitResult*, ETeleportType)
{
	RelativeLocation = NewLocation;
	PropagateTransformUpdate();
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool, FHitResult*, ETeleportType)
{
	RelativeRotation = NewRotation;
	PropagateTransformUpdate();
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation)
{
	RelativeLocation = NewLocation;
	RelativeRotation = NewRotation;
	PropagateTransformUpdate();
}

void USceneComponent::SetRelativeScale3D(const FVector& NewScale)
{
	RelativeScale3D = NewScale;
	PropagateTransformUpdate();
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform)
{
	RelativeLocation = NewTransform.GetLocation();
	RelativeRotation = NewTransform.Rotator();
	RelativeScale3D = NewTransform.GetScale3D();
	PropagateTransformUpdate();
}

void USceneComponent::AddLocalOffset(const FVector& DeltaLocation, bool, FHitResult*, ETeleportType)
{
	// The offset is turned into the parent's space by the relative rotation alone; the component's
	// own scale does not stretch it.
	SetRelativeLocation(RelativeLocation + GetRelativeTrig().Rotate(DeltaLocation));
}

bool USceneComponent::IsRelativeTrigFresh() const
{
	// By bits: a rotator equal in value but not in bits (-0 for 0) has sines of other bits.
	return bRelativeTrigKept && std::memcmp(&RelativeTrigRotation, &RelativeRotation, sizeof(FRotator)) == 0;
}

const FRotationTrig& USceneComponent::GetRelativeTrig() const
{
	if (!IsRelativeTrigFresh())
	{
		RelativeTrig = RelativeRotation.Trig();
		// The rotation the values were made from serves as their key, so code that sets
		// RelativeRotation has no flag to clear for them.
		RelativeTrigRotation = RelativeRotation;
		bRelativeTrigKept = true;
	}
	return RelativeTrig;
}

FTransform USceneComponent::GetRelativeTransform() const
{
	// PropagateTransformUpdate clears this flag, so a change to the relative values has to end
	// there or the old transform is handed out.
	if (!bRelativeTransformValid)
	{
		CachedRelativeTransform = FTransform(RelativeRotation, RelativeLocation, RelativeScale3D);
		bRelativeTransformValid = true;
	}
	return CachedRelativeTransform;
}

FVector USceneComponent::GetComponentLocation() const
{
	if (!AttachParent)
	{
		return RelativeLocation;
	}
	// At the parent's origin (no socket) the place is the parent's, whatever the turn and scale: no composition needed.
	if (!bComponentTransformValid && RelativeLocation.IsZero() && AttachSocketName.IsNone())
	{
		return AttachParent->GetComponentLocation();
	}
	return GetComponentTransform().GetLocation();
}

FVector USceneComponent::GetComponentScale() const
{
	if (!AttachParent)
	{
		return RelativeScale3D;
	}
	// The composition's own product, without the rotations it would build as well.
	if (!bComponentTransformValid && AttachSocketName.IsNone())
	{
		// Scales multiply per axis up the chain: 2 under a parent of 3 gives 6. A named socket may
		// add a transform of its own, so that case takes the full composition below.
		return RelativeScale3D * AttachParent->GetComponentScale();
	}
	return GetComponentTransform().GetScale3D();
}

FTransform USceneComponent::GetParentTransform() const
{
	return AttachParent ? AttachParent->GetSocketTransform(AttachSocketName) : FTransform();
}

FTransform USceneComponent::GetComponentTransform() const
{
	if (!bComponentTransformValid)
	{
		// The relative transform stands on the left and is applied first: X 10 under an unturned
		// parent at X 100 scaled by 2 gives 120. Asking for the parent's place fills the caches on
		// the way up.
		CachedComponentTransform =
			AttachParent ? GetRelativeTransform() * GetParentTransform() : GetRelativeTransform();
		bComponentTransformValid = true;
	}
	return CachedComponentTransform;
}

void USceneComponent::InvalidateComponentTransform()
{
	// A valid transform below an invalid one cannot exist (building a child's builds its parent's first), so an
	// invalid one has nothing valid below it either.
	if (!bComponentTransformValid)
	{
		return;
	}
	bComponentTransformValid = false;
	for (USceneComponent* Child : AttachChildren)
	{
		if (Child)
		{
			Child->InvalidateComponentTransform();
		}
	}
}

FRotator USceneComponent::GetComponentRotation() const
{
	// Without a parent the rotator is kept as it was set, not rebuilt from a quaternion.
	return AttachParent ? GetComponentTransform().Rotator() : RelativeRotation;
}

// Without a parent the component's rotation is its relative one, whose trigonometry may be kept already.
FVector USceneComponent::GetForwardVector() const
{
	if (AttachParent)
	{
		return GetComponentRotation().GetAxisX();
	}
	// The forward axis needs no roll: filling the kept set for it alone would cost one more sine.
	return IsRelativeTrigFresh() ? RelativeTrig.AxisX() : RelativeRotation.GetAxisX();
}

FVector USceneComponent::GetRightVector() const
{
	return AttachParent ? GetComponentRotation().GetAxisY() : GetRelativeTrig().AxisY();
}

FVector USceneComponent::GetUpVector() const
{
	return AttachParent ? GetComponentRotation().GetAxisZ() : GetRelativeTrig().AxisZ();
}

void USceneComponent::SetWorldTransformKeepingScale(const FVector& Location, const FRotator& Rotation)
{
	if (!AttachParent)
	{
		SetRelativeLocationAndRotation(Location, Rotation);
		return;
	}
	// The wanted world place is expressed relative to the parent or its socket, and only location
	// and rotation are written back, so the relative scale stays untouched. Under an unturned
	// parent at X 100 scaled by 2, a world X of 120 becomes 10.
	const FTransform Relative =
		FTransform(Rotation, Location, GetComponentScale()).GetRelativeTransform(GetParentTransform());
	SetRelativeLocationAndRotation(Relative.GetLocation(), Relative.Rotator());
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation)
{
	SetWorldTransformKeepingScale(NewLocation, GetComponentRotation());
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation)
{
	SetWorldTransformKeepingScale(GetComponentLocation(), NewRotation);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation)
{
	SetWorldTransformKeepingScale(NewLocation, NewRotation);
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale)
{
	if (!AttachParent)
	{
		SetRelativeScale3D(NewScale);
		return;
	}
	const FVector ParentScale = GetParentTransform().GetScale3D();
	// A world scale of 6 under a parent scale of 2 is stored as 3. On an axis where the parent's
	// scale is 0 no value could reach the wanted one, so 0 is stored rather than an infinity.
	const auto Divide = [](float A, float B) { return B != 0.0f ? A / B : 0.0f; };
	SetRelativeScale3D(FVector(
		Divide(NewScale.X, ParentScale.X), Divide(NewScale.Y, ParentScale.Y), Divide(NewScale.Z, ParentScale.Z)));
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform)
{
	SetRelativeTransform(AttachParent ? NewTransform.GetRelativeTransform(GetParentTransform()) : NewTransform);
}

// Here the name makes no difference: world space gives the component's own transform, and another
// space the default one.
FTransform USceneComponent::GetSocketTransform(FName SocketName, ERelativeTransformSpace Space) const
{
	return Space == RTS_World ? GetComponentTransform() : FTransform();
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	bVisible = bNewVisibility;
	// Once asked for, the value overwrites that of every component below, since each child passes
	// it on in turn.
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			if (Child)
			{
				Child->SetVisibility(bNewVisibility, true);
			}
		}
	}
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
	bHiddenInGame = bNewHidden;
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			if (Child)
			{
				Child->SetHiddenInGame(bNewHidden, true);
			}
		}
	}
}

void USceneComponent::PropagateTransformUpdate()
{
	// Every cache below goes first: a child's update reads its parents' places.
	bRelativeTransformValid = false;
	InvalidateComponentTransform();
	NotifyTransformUpdated();
}

void USceneComponent::NotifyTransformUpdated()
{
	// An unregistered component ends the walk for its whole branch.
	if (!IsRegistered())
	{
		return;
	}
	// A component without interest of its own is skipped, but its children are still visited.
	if (bReceivesTransformUpdates)
	{
		OnUpdateTransform();
	}
	ForEachChildToNotify([](USceneComponent& Child) { Child.NotifyTransformUpdated(); });
}

void USceneComponent::SetReceivesTransformUpdates(bool bReceives)
{
	// The old answer has to be read before the change, because ReportTransformInterest compares it
	// with the new one and tells the parent only of a difference. The methods below follow the
	// same order.
	const bool bWantedBefore = WantsTransformUpdates();
	bReceivesTransformUpdates = bReceives;
	ReportTransformInterest(bWantedBefore);
}

void USceneComponent::AddAttachChild(USceneComponent* Child)
{
	const bool bWantedBefore = WantsTransformUpdates();
	AttachChildren.Add(Child);
	// The new child is last, so its bit is the one at the old count. This call may already have
	// told the parent; the report after it then sets the same bit again, which changes nothing.
	SetChildToNotify(AttachChildren.Num() - 1, Child->WantsTransformUpdates());
	ReportTransformInterest(bWantedBefore);
}

void USceneComponent::RemoveAttachChild(USceneComponent* Child)
{
	const int32 Index = AttachChildren.Find(Child);
	if (Index == INDEX_NONE)
	{
		return;
	}
	const bool bWantedBefore = WantsTransformUpdates();
	// Bits belong to positions, so the remaining children must keep their order; moving the last
	// child into the gap would leave bits with the wrong children.
	AttachChildren.RemoveAt(Index);
	if (Index < ChildBits)
	{
		// The bits above the removed one move down with their children.
		const uint64 Below = ChildrenToNotify & ((uint64(1) << Index) - 1);
		// Removing index 1 from bits 1101 keeps 1 below and moves 11 down to 110, giving 111. At
		// the last bit nothing lies above, and the check avoids a shift by ChildBits, which C++
		// leaves undefined once it reaches the 64-bit width.
		const uint64 Above = Index + 1 < ChildBits ? (ChildrenToNotify >> (Index + 1)) << Index : 0;
		ChildrenToNotify = Below | Above;
		// The child that moved into the last bit had none: it is walked to, as it was.
		if (AttachChildren.Num() >= ChildBits)
		{
			// Setting the bit without asking can cost a needless visit but cannot lose an update.
			ChildrenToNotify |= uint64(1) << (ChildBits - 1);
		}
	}
	ReportTransformInterest(bWantedBefore);
}

void USceneComponent::SetChildToNotify(int32 Index, bool bNotify)
{
	// Children from ChildBits on have no bit, so there is nothing to record for them.
	if (Index >= ChildBits)
	{
		return;
	}
	const bool bWantedBefore = WantsTransformUpdates();
	const uint64 Bit = uint64(1) << Index;
	ChildrenToNotify = bNotify ? ChildrenToNotify | Bit : ChildrenToNotify & ~Bit;
	ReportTransformInterest(bWantedBefore);
}

void USceneComponent::ReportTransformInterest(bool bWantedBefore)
{
	const bool bWanted = WantsTransformUpdates();
	// An unchanged answer stops the climb here, so a change travels only as far up as it makes a
	// difference.
	if (bWanted == bWantedBefore || !AttachParent)
	{
		return;
	}
	const int32 Index = AttachParent->AttachChildren.Find(this);
	if (Index != INDEX_NONE)
	{
		// The parent compares its own answer in turn and reports to its parent, which carries the
		// change up the tree one level at a time.
		AttachParent->SetChildToNotify(Index, bWanted);
	}
}
