#include "content/BP_Hyperroute.h"

#include "engine/object/ClassBuilder.h"
#include "game/Planet.h"

IMPLEMENT_CLASS(ABP_Hyperroute, "/Game/Blueprints")

void ABP_Hyperroute::DescribeClass(TClassBuilder<ABP_Hyperroute>& Class)
{
	Class.Implements("SetupDimensions", &ABP_Hyperroute::OnSetupDimensions);
}

void ABP_Hyperroute::OnSetupDimensions(APlanet* EndPlanet)
{
	USplineMeshComponent* Spline = GetSplineMeshComponent();
	if (!Spline || !EndPlanet)
	{
		return;
	}
	// The spline is relative to the hyperroute, which stands at its start planet.
	const FVector End = EndPlanet->K2_GetActorLocation() - K2_GetActorLocation();
	Spline->SetStartAndEnd(FVector::ZeroVector, End, End, End);
}
