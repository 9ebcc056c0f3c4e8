#pragma once

#include "engine/world/collision/CollisionProxy.h"

#include <optional>

// The channel rules and sphere tests shared by the scene and by anything that wants to check it.

bool IsQueryEnabled(ECollisionEnabled::Type Enabled);
bool TakesPartInQueries(const FCollisionProxy& Proxy);
// A sphere that can be placed and measured: finite, with a positive radius.
bool IsMeasurableSphere(const FVector& Center, float Radius);

// The weaker of what each side answers to the other's object type.
ECollisionResponse PairResponse(const FCollisionProxy& A, const FCollisionProxy& B);

// Overlap events need both sides willing and a pair that overlaps rather than blocks.
bool ResponsesOverlap(const FCollisionProxy& A, const FCollisionProxy& B);
// Strictly closer than the sum of the radii, measured in double precision.
bool SpheresTouch(const FVector& CenterA, float RadiusA, const FVector& CenterB, float RadiusB);
// Both in queries, touching, and answering each other with an overlap.
bool ProxiesOverlap(const FCollisionProxy& A, const FCollisionProxy& B);

bool BlocksTraceChannel(const FCollisionProxy& Proxy, ECollisionChannel TraceChannel);

struct FSegmentEntry
{
	double Time = 0.0;
	bool bStartInside = false;
};

// Where Start + Time * Delta (Time in 0..1) first enters the sphere; empty when it never does.
std::optional<FSegmentEntry> SegmentEntersSphere(
	const FVector& Start, const FVector& Delta, const FVector& Center, float Radius);

// Fills a hit for entering Proxy at Entry along Start->Start+Delta.
FTraceHit MakeTraceHit(FCollisionProxyId Id, const FCollisionProxy& Proxy, const FVector& Start, const FVector& Delta,
	const FSegmentEntry& Entry);
