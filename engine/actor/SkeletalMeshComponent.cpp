#include "engine/actor/SkeletalMeshComponent.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(USkeletalMeshComponent, "/Script/Engine")

void USkeletalMeshComponent::DescribeClass(TClassBuilder<USkeletalMeshComponent>&) {}

USkeletalMeshComponent::USkeletalMeshComponent()
{
	// Meshes block everything dynamic until told otherwise, as the engine's meshes do.
	SetCollisionProfileName(FName("BlockAllDynamic"));
}

void USkeletalMeshComponent::SetSkeletalMesh(const USkeletalMesh* NewMesh)
{
	Mesh = NewMesh;
	// Sockets move with the mesh, and whatever is attached at them.
	InvalidateComponentTransform();
	UpdateCollision();
}

FTransform USkeletalMeshComponent::GetSocketTransform(FName SocketName, ERelativeTransformSpace Space) const
{
	const FMeshSocket* Socket = Mesh && !SocketName.IsNone() ? Mesh->FindSocket(SocketName) : nullptr;
	if (!Socket)
	{
		return Super::GetSocketTransform(SocketName, Space);
	}
	return Space == RTS_World ? Socket->RelativeTransform * GetComponentTransform() : Socket->RelativeTransform;
}
