/*
 * Provides a mesh component that stores a spline's two end points and tangents, and an actor built
 * around one such component.
 */
#include "engine/framework/SplineMeshActor.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(USplineMeshComponent, "/Script/Engine")

void USplineMeshComponent::DescribeClass(TClassBuilder<USplineMeshComponent>&) {}

// Only stores the four values; no mesh is rebuilt in this call.
void USplineMeshComponent::SetStartAndEnd(
	const FVector& InStartPos, const FVector& InStartTangent, const FVector& InEndPos, const FVector& InEndTangent)
{
	StartPos = InStartPos;
	StartTangent = InStartTangent;
	EndPos = InEndPos;
	EndTangent = InEndTangent;
}

IMPLEMENT_CLASS(ASplineMeshActor, "/Script/Engine")

void ASplineMeshActor::DescribeClass(TClassBuilder<ASplineMeshActor>& Class)
{
	Class.Property(
		"SplineMeshComponent", &ASplineMeshActor::SplineMeshComponent, CPF_VisibleAnywhere | CPF_BlueprintReadOnly);
}

ASplineMeshActor::ASplineMeshActor()
{
	SplineMeshComponent = CreateDefaultSubobject<USplineMeshComponent>(FName("SplineMeshComponent0"));
	// As the root, the component carries the actor's transform, so moving the actor moves the
	// mesh.
	SetRootComponent(SplineMeshComponent);
}
