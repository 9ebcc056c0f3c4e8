#include "engine/actor/StaticMeshComponent.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UStaticMeshComponent, "/Script/Engine")

void UStaticMeshComponent::DescribeClass(TClassBuilder<UStaticMeshComponent>&) {}

UStaticMeshComponent::UStaticMeshComponent()
{
	// Meshes block everything dynamic until told otherwise, as the engine's meshes do.
	SetCollisionProfileName(FName("BlockAllDynamic"));
}

void UStaticMeshComponent::SetStaticMesh(const UStaticMesh* NewMesh)
{
	Mesh = NewMesh;
	// Sockets move with the mesh, and whatever is attached at them.
	InvalidateComponentTransform();
	UpdateCollision();
}

FTransform UStaticMeshComponent::GetSocketTransform(FName SocketName, ERelativeTransformSpace Space) const
{
	const FMeshSocket* Socket = Mesh && !SocketName.IsNone() ? Mesh->FindSocket(SocketName) : nullptr;
	if (!Socket)
	{
		return Super::GetSocketTransform(SocketName, Space);
	}
	return Space == RTS_World ? Socket->RelativeTransform * GetComponentTransform() : Socket->RelativeTransform;
}
