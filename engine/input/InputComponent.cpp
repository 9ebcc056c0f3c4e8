/*
 * Registers the component's class with reflection, describing no members of its own.
 */
#include "engine/input/InputComponent.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UInputComponent, "/Script/Engine")

void UInputComponent::DescribeClass(TClassBuilder<UInputComponent>&) {}
