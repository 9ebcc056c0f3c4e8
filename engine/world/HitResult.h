/*
 * Holds the values of one hit as a reflected record; a default one has no blocking hit, actor or
 * component.
 */
#pragma once

#include "engine/math/Vector.h"
#include "engine/object/StructBuilder.h"

// Forward declarations are enough, since the record only stores pointers.
class AActor;
class UPrimitiveComponent;

// The result of a trace or a sweep.
struct FHitResult
{
	DECLARE_STRUCT(FHitResult)

	bool bBlockingHit = false;
	bool bStartPenetrating = false;
	float Time = 1.0f;
	float Distance = 0.0f;
	FVector Location;
	FVector ImpactPoint;
	FVector Normal;
	FVector ImpactNormal;
	FVector TraceStart;
	FVector TraceEnd;
	AActor* HitActor = nullptr;
	UPrimitiveComponent* Component = nullptr;

	AActor* GetActor() const { return HitActor; }
	UPrimitiveComponent* GetComponent() const { return Component; }
};
