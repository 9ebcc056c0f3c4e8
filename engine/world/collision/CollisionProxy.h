#pragma once

#include "engine/math/Vector.h"
#include "engine/world/collision/CollisionTypes.h"

using FCollisionProxyId = uint32;
constexpr FCollisionProxyId InvalidCollisionProxyId = 0;

// One sphere in world space; the owning component has already applied its scale to Radius.
// What a move reads (the place and whether it takes part in queries) comes first.
struct FCollisionProxy
{
	FVector Center;
	float Radius = 0.f;
	ECollisionChannel ObjectType = ECC_WorldStatic;
	ECollisionEnabled::Type Enabled = ECollisionEnabled::NoCollision;
	bool bGenerateOverlapEvents = false;
	FCollisionResponseContainer Responses;
	// Opaque id of the owning actor, so a trace can skip the actor that fired it.
	uint64 Owner = 0;
};

struct FTraceHit
{
	FCollisionProxyId Proxy = InvalidCollisionProxyId;
	float Distance = 0.f;
	// Fraction 0..1 along the traced segment.
	float Time = 0.f;
	FVector Location;
	FVector Normal;
	bool bStartPenetrating = false;
};
