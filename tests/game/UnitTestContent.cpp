/*
 * Gives four recording actor classes their reflection data. A DescribeClass function pairs event
 * names with member functions, and those handlers, defined in the header, write the call into the
 * actor's own record. The names are plain strings, so they have to match the events the base
 * classes raise.
 */
#include "UnitTestContent.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ARecordingHunter, "/Game/Tests")
IMPLEMENT_CLASS(ARecordingRefinery, "/Game/Tests")
IMPLEMENT_CLASS(ARecordingPlanet, "/Game/Tests")
IMPLEMENT_CLASS(ARecordingHyperroute, "/Game/Tests")

void ARecordingHunter::DescribeClass(TClassBuilder<ARecordingHunter>& Class)
{
	Class.Implements("PlayConstructionSound", &ARecordingHunter::OnPlayConstructionSound)
		.Implements("PlayStandardSound", &ARecordingHunter::OnPlayStandardSound)
		.Implements("StopTravelingSound", &ARecordingHunter::OnStopTravelingSound);
}

void ARecordingRefinery::DescribeClass(TClassBuilder<ARecordingRefinery>& Class)
{
	Class.Implements("PlayDockingSound", &ARecordingRefinery::OnPlayDockingSound)
		.Implements("PlayUndockingSound", &ARecordingRefinery::OnPlayUndockingSound);
}

void ARecordingPlanet::DescribeClass(TClassBuilder<ARecordingPlanet>& Class)
{
	Class.Implements("SetPlanetMaterial", &ARecordingPlanet::OnSetPlanetMaterial)
		.Implements("HidePlanetOutline", &ARecordingPlanet::OnHidePlanetOutline);
}

void ARecordingHyperroute::DescribeClass(TClassBuilder<ARecordingHyperroute>& Class)
{
	// HighlightHyperrouteMovement and ResetHyperroute share one handler, so OtherEvents rises by
	// two when both are raised and cannot tell them apart. SetupDimensions has its own handler
	// because its argument is kept.
	Class.Implements("SetupDimensions", &ARecordingHyperroute::OnSetupDimensionsRecorded)
		.Implements("HighlightHyperrouteMovement", &ARecordingHyperroute::OnOtherEvent)
		.Implements("ResetHyperroute", &ARecordingHyperroute::OnOtherEvent);
}
