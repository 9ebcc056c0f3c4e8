#pragma once

#include "engine/actor/Actor.h"
#include "engine/actor/StaticMeshComponent.h"

// A mesh bent along a spline between two points; its shape is the content's.
class USplineMeshComponent : public UStaticMeshComponent
{
	DECLARE_CLASS(USplineMeshComponent, UStaticMeshComponent)
public:
	void SetStartAndEnd(
		const FVector& InStartPos, const FVector& InStartTangent, const FVector& InEndPos, const FVector& InEndTangent);
	FVector StartPos;
	FVector StartTangent;
	FVector EndPos;
	FVector EndTangent;
};

class ASplineMeshActor : public AActor
{
	DECLARE_CLASS(ASplineMeshActor, AActor)
public:
	ASplineMeshActor();
	USplineMeshComponent* GetSplineMeshComponent() const { return SplineMeshComponent; }

private:
	USplineMeshComponent* SplineMeshComponent = nullptr;
};
