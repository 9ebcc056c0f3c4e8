/*
 * Registers the material instance and light classes under the engine's script path, with no
 * properties described for either.
 */
#include "engine/actor/Light.h"
#include "engine/actor/MaterialInstance.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UMaterialInstance, "/Script/Engine")
void UMaterialInstance::DescribeClass(TClassBuilder<UMaterialInstance>&) {}

IMPLEMENT_CLASS(ALight, "/Script/Engine")
void ALight::DescribeClass(TClassBuilder<ALight>&) {}
