// World transforms are kept between changes; each change of a place, an attachment or a mesh's sockets must reach
// everything attached below.
#include "engine/actor/StaticMeshComponent.h"
#include "engine/framework/Machine.h"
#include "engine/object/NewObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Two tests drive small trees of scene components through a table of changes and, after each
// change, compare what the components report with values worked out from their current relative
// settings. The first checks world transforms within a tolerance, through attachments, sockets and
// detachment; the second checks a single component's direction vectors and local offsets bit for
// bit. The entries in each table build on one another: each starts from the state the previous one
// left, so moving or removing an entry changes what the later ones exercise.
const UStaticMesh HighSocketMesh = [] {
	UStaticMesh Mesh;
	Mesh.Sockets.Add(FMeshSocket{FName("Slot"), FTransform(FRotator(0, 90, 0), FVector(0, 0, 100))});
	return Mesh;
}();
// The socket has the same name as in the other mesh, so swapping meshes leaves the attachment name
// valid and changes only the socket's place: from 100 up with a quarter turn to 50 down with none.
const UStaticMesh LowSocketMesh = [] {
	UStaticMesh Mesh;
	Mesh.Sockets.Add(FMeshSocket{FName("Slot"), FTransform(FRotator::ZeroRotator, FVector(0, 0, -50))});
	return Mesh;
}();

// What the world transform is without any cache: the chain of relative transforms up to the root.
FTransform Rebuilt(const USceneComponent& Component)
{
	const FTransform Relative(
		Component.GetRelativeRotation(), Component.GetRelativeLocation(), Component.GetRelativeScale3D());
	const USceneComponent* Parent = Component.GetAttachParent();
	// Only the last link is composed here; the part above comes from the parent's own
	// GetSocketTransform. The caller therefore checks Root and Middle as well as the components
	// below them.
	return Parent ? Relative * Parent->GetSocketTransform(Component.GetAttachSocketName()) : Relative;
}

// The expectations are non-fatal, so one failing step still lets the later ones run, and Step
// names the change in the failure message.
void ExpectSame(const FTransform& Expected, const FTransform& Actual, const char* Step)
{
	EXPECT_TRUE(Expected.GetLocation().Equals(Actual.GetLocation(), 1e-3f)) << Step;
	EXPECT_TRUE(Expected.Rotator().Equals(Actual.Rotator(), 1e-3f)) << Step;
	EXPECT_TRUE(Expected.GetScale3D().Equals(Actual.GetScale3D(), 1e-4f)) << Step;
}

TEST(TransformCache, FollowsEveryChangeAboveAComponent)
{
	FMachine Machine("cache");
	UStaticMeshComponent* Root = NewObject<UStaticMeshComponent>(Machine, nullptr);
	UStaticMeshComponent* Middle = NewObject<UStaticMeshComponent>(Machine, nullptr);
	USceneComponent* Leaf = NewObject<USceneComponent>(Machine, nullptr);
	UStaticMeshComponent* OtherRoot = NewObject<UStaticMeshComponent>(Machine, nullptr);
	Root->SetStaticMesh(&HighSocketMesh);
	Middle->SetupAttachment(Root, FName("Slot"));
	Leaf->SetupAttachment(Middle);
	Leaf->SetRelativeLocation(FVector(10, 0, 0));
	// At its parent's origin, turned and scaled: its place is read without building its transform.
	USceneComponent* Hub = NewObject<USceneComponent>(Machine, nullptr);
	Hub->SetupAttachment(Middle);
	Hub->SetRelativeRotation(FRotator(0, -90, 0));
	// Neither this turn nor this scale may shift the hub's own place, which stays at Middle's
	// origin until a later step gives it an offset.
	Hub->SetRelativeScale3D(FVector(3, 3, 3));
	OtherRoot->SetRelativeLocation(FVector(0, 500, 0));

	// After the first step, Root is at (100, 200, 300) and the socket puts Middle at (100, 200,
	// 400), turned by 90 degrees. Leaf's offset (10, 0, 0) turns into (0, 10, 0), so Leaf must
	// report (100, 210, 400) although only Root was touched.
	const std::vector<std::pair<const char*, std::function<void()>>> Steps = {
		{"root moved", [&] { Root->SetWorldLocation(FVector(100, 200, 300)); }},
		{"root turned", [&] { Root->SetWorldRotation(FRotator(0, 45, 0)); }},
		{"root scaled", [&] { Root->SetRelativeScale3D(FVector(2, 2, 2)); }},
		{"root moved by an offset", [&] { Root->AddLocalOffset(FVector(5, 0, 0)); }},
		{"middle turned in place", [&] { Middle->SetRelativeRotation(FRotator(0, 0, 60)); }},
		{"hub moved off the origin", [&] { Hub->SetRelativeLocation(FVector(0, 4, 0)); }},
		{"hub scaled", [&] { Hub->SetRelativeScale3D(FVector(1, 2, 0.5f)); }},
		{"hub back at the origin, turned",
			[&] { Hub->SetRelativeLocationAndRotation(FVector::ZeroVector, FRotator(20, 0, 0)); }},
		{"middle moved and turned",
			[&] { Middle->SetRelativeLocationAndRotation(FVector(1, 2, 3), FRotator(10, 0, 0)); }},
		{"root's sockets changed", [&] { Root->SetStaticMesh(&LowSocketMesh); }},
		{"middle attached elsewhere",
			[&] { Middle->AttachToComponent(OtherRoot, FAttachmentTransformRules::SnapToTargetNotIncludingScale); }},
		{"new parent moved",
			[&] { OtherRoot->SetRelativeTransform(FTransform(FRotator(0, 0, 30), FVector(7, 8, 9))); }},
		{"middle detached", [&] { Middle->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform); }},
		{"old parent moved after the detach", [&] { OtherRoot->SetWorldLocation(FVector(-100, 0, 0)); }},
	};
	for (const auto& [Name, Change] : Steps)
	{
		// Read first, so that every transform is cached when the change comes.
		(void)Leaf->GetComponentTransform();
		(void)Hub->GetComponentTransform();
		Change();
		// Location and scale are asked for before the hub's full transform, so that these getters
		// are tested while the change is still fresh, not after GetComponentTransform has had a
		// chance to refresh the hub.
		EXPECT_TRUE(Rebuilt(*Hub).GetLocation().Equals(Hub->GetComponentLocation(), 1e-3f)) << Name;
		EXPECT_TRUE(Rebuilt(*Hub).GetScale3D().Equals(Hub->GetComponentScale(), 1e-4f)) << Name;
		ExpectSame(Rebuilt(*Hub), Hub->GetComponentTransform(), Name);
		ExpectSame(Rebuilt(*Root), Root->GetComponentTransform(), Name);
		ExpectSame(Rebuilt(*Middle), Middle->GetComponentTransform(), Name);
		ExpectSame(Rebuilt(*Leaf), Leaf->GetComponentTransform(), Name);
	}
}

// Comparing bytes tells 0.f from -0.f, which == treats as equal, and leaves no room for rounding
// differences.
bool SameBits(const FVector& A, const FVector& B)
{
	return std::memcmp(&A, &B, sizeof(FVector)) == 0;
}

// A root keeps its rotation's sines and cosines between turns: every way its rotation can change must be seen, down
// to a zero's sign, and a turn back to an earlier rotation is not taken for the one in between.
TEST(TransformCache, RootAxesFollowEveryTurn)
{
	FMachine Machine("axes");
	USceneComponent* Root = NewObject<USceneComponent>(Machine, nullptr);
	USceneComponent* Parent = NewObject<USceneComponent>(Machine, nullptr);
	Parent->SetRelativeRotation(FRotator(0, 30, 0));
	Root->SetRelativeRotation(FRotator(10, 20, 30));

	// The two zero entries differ only in sign, so a check with == would see no turn and keep the
	// old axes, whose zeros can carry the other sign. The last entry changes only the location, so
	// the axes must come out the same as before it.
	const std::vector<std::pair<const char*, std::function<void()>>> Turns = {
		{"relative rotation", [&] { Root->SetRelativeRotation(FRotator(-20, 135, -70)); }},
		{"zero's sign", [&] { Root->SetRelativeRotation(FRotator(-0.f, -0.f, -0.f)); }},
		{"zero's sign back", [&] { Root->SetRelativeRotation(FRotator(0.f, 0.f, 0.f)); }},
		{"relative location and rotation",
			[&] { Root->SetRelativeLocationAndRotation(FVector(1, 2, 3), FRotator(45, 300, 15)); }},
		{"world rotation", [&] { Root->SetWorldRotation(FRotator(-89, 12, 34)); }},
		{"world location and rotation",
			[&] { Root->SetWorldLocationAndRotation(FVector(4, 5, 6), FRotator(89.5f, -100, -5)); }},
		{"relative transform", [&] { Root->SetRelativeTransform(FTransform(FRotator(0, 0, 60), FVector(7, 8, 9))); }},
		{"world transform", [&] { Root->SetWorldTransform(FTransform(FRotator(30, 0, 0))); }},
		{"attached, keeping its world place",
			[&] { Root->AttachToComponent(Parent, FAttachmentTransformRules::KeepWorldTransform); }},
		{"detached, keeping its world place",
			[&] { Root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform); }},
		{"back to an earlier rotation", [&] { Root->SetRelativeRotation(FRotator(0, 0, 60)); }},
		{"moved, not turned", [&] { Root->SetRelativeLocation(FVector(-1, -2, -3)); }},
	};
	// All three components are non-zero and differ in size, so each axis contributes to the moved
	// location and a mix-up between axes would show.
	const FVector Offset(3, -4, 5);
	for (const auto& [Name, Turn] : Turns)
	{
		// Read first, so that the axes of the rotation before the turn are kept when it comes.
		(void)Root->GetRightVector();
		Turn();
		// The direction vectors are compared with the world rotation, while the offset below uses
		// the relative one. The two differ while Root is attached to Parent, which is turned by 30
		// degrees.
		const FRotator Rotation = Root->GetComponentRotation();
		EXPECT_TRUE(SameBits(Rotation.GetAxisX(), Root->GetForwardVector())) << Name;
		EXPECT_TRUE(SameBits(Rotation.GetAxisY(), Root->GetRightVector())) << Name;
		EXPECT_TRUE(SameBits(Rotation.GetAxisZ(), Root->GetUpVector())) << Name;
		// This must be computed before AddLocalOffset, which changes the location it starts from.
		// The exact comparison also requires the offset to be rotated with the same arithmetic as
		// RotateVector, not merely to land close by.
		const FVector Expected = Root->GetRelativeLocation() + Root->GetRelativeRotation().RotateVector(Offset);
		Root->AddLocalOffset(Offset);
		EXPECT_TRUE(SameBits(Expected, Root->GetRelativeLocation())) << Name;
	}
}
}
