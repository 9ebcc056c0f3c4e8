/*
 * Keeps a pointer to a mesh asset and answers collision radius and socket queries from it; setting
 * a mesh also invalidates the transform and updates collision.
 */
#pragma once

#include "engine/actor/MeshAssets.h"
#include "engine/actor/PrimitiveComponent.h"

// A mesh component: its asset gives the collision sphere and the sockets.
class USkeletalMeshComponent : public UPrimitiveComponent
{
	DECLARE_CLASS(USkeletalMeshComponent, UPrimitiveComponent)
public:
	USkeletalMeshComponent();

	void SetSkeletalMesh(const USkeletalMesh* NewMesh);
	const USkeletalMesh* GetSkeletalMesh() const { return Mesh; }

	float GetCollisionSphereRadius() const override { return Mesh ? Mesh->CollisionSphereRadius : 0.0f; }
	FTransform GetSocketTransform(FName SocketName, ERelativeTransformSpace Space = RTS_World) const override;
	bool DoesSocketExist(FName SocketName) const override { return Mesh && Mesh->FindSocket(SocketName); }

private:
	// While this is null, the radius is 0 and no socket exists.
	const USkeletalMesh* Mesh = nullptr;
};
