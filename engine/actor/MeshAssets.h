#pragma once

#include "engine/core/Array.h"
#include "engine/core/Name.h"
#include "engine/math/Transform.h"

// A named place on a mesh, relative to the mesh component.
struct FMeshSocket
{
	FName SocketName;
	FTransform RelativeTransform;
};

// What the engine needs of a mesh asset: its simple collision (a sphere around the component's origin, scaled with
// the component) and its sockets. Assets are content: constant data that every machine reads.
struct FMeshAsset
{
	FString Name;
	float CollisionSphereRadius = 0.0f;
	TArray<FMeshSocket> Sockets;

	const FMeshSocket* FindSocket(FName SocketName) const
	{
		for (const FMeshSocket& Socket : Sockets)
		{
			if (Socket.SocketName == SocketName)
			{
				return &Socket;
			}
		}
		return nullptr;
	}
};

struct UStaticMesh : FMeshAsset
{
};
struct USkeletalMesh : FMeshAsset
{
};
