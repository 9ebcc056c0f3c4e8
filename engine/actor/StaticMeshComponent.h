/*
 * Answers sphere radius and socket queries from the mesh it points to; a socket that is not found
 * falls back to the base class's transform.
 */
#pragma once

#include "engine/actor/MeshAssets.h"
#include "engine/actor/PrimitiveComponent.h"

// A mesh component: its asset gives the collision sphere and the sockets.
class UStaticMeshComponent : public UPrimitiveComponent
{
	DECLARE_CLASS(UStaticMeshComponent, UPrimitiveComponent)
public:
	UStaticMeshComponent();

	void SetStaticMesh(const UStaticMesh* NewMesh);
	const UStaticMesh* GetStaticMesh() const { return Mesh; }

	float GetCollisionSphereRadius() const override { return Mesh ? Mesh->CollisionSphereRadius : 0.0f; }
	FTransform GetSocketTransform(FName SocketName, ERelativeTransformSpace Space = RTS_World) const override;
	// The mesh test comes first, so without a mesh this is false and FindSocket is not called.
	bool DoesSocketExist(FName SocketName) const override { return Mesh && Mesh->FindSocket(SocketName); }

private:
	const UStaticMesh* Mesh = nullptr;
};
