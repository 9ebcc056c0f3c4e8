/*
 * Implements three component classes, each declared under a script package path; only the camera
 * describes a property.
 */
#include "engine/actor/ArrowComponent.h"
#include "engine/actor/CameraComponent.h"
#include "engine/actor/WidgetComponent.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UWidgetComponent, "/Script/UMG")
void UWidgetComponent::DescribeClass(TClassBuilder<UWidgetComponent>&) {}

IMPLEMENT_CLASS(UArrowComponent, "/Script/Engine")
void UArrowComponent::DescribeClass(TClassBuilder<UArrowComponent>&) {}

IMPLEMENT_CLASS(UCameraComponent, "/Script/Engine")
void UCameraComponent::DescribeClass(TClassBuilder<UCameraComponent>& Class)
{
	// Ties the name to the member itself, with flags for editing and for Blueprint reads and
	// writes.
	Class.Property("FieldOfView", &UCameraComponent::FieldOfView, CPF_Edit | CPF_BlueprintReadWrite);
}
