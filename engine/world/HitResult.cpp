/*
 * Registers the hit record and lists its fields for comparison, network transfer and reference
 * clearing, in the order given here.
 */
#include "engine/world/HitResult.h"

#include "engine/actor/Actor.h"
#include "engine/actor/PrimitiveComponent.h"

IMPLEMENT_STRUCT(FHitResult, "/Script/Engine")

void FHitResult::DescribeStruct(TStructBuilder<FHitResult>& Struct)
{
	// Names passed here are what FindPropertyByName matches: the member HitActor is found as
	// "Actor". Reordering the calls changes the order of network data.
	Struct.Property("bBlockingHit", &FHitResult::bBlockingHit)
		.Property("bStartPenetrating", &FHitResult::bStartPenetrating)
		.Property("Time", &FHitResult::Time)
		.Property("Distance", &FHitResult::Distance)
		.Property("Location", &FHitResult::Location)
		.Property("ImpactPoint", &FHitResult::ImpactPoint)
		.Property("Normal", &FHitResult::Normal)
		.Property("ImpactNormal", &FHitResult::ImpactNormal)
		.Property("TraceStart", &FHitResult::TraceStart)
		.Property("TraceEnd", &FHitResult::TraceEnd)
		.Property("Actor", &FHitResult::HitActor)
		.Property("Component", &FHitResult::Component);
}
