#pragma once

#include "engine/actor/PrimitiveComponent.h"

// A direction marker for the editor; it takes no part in collision.
class UArrowComponent : public UPrimitiveComponent
{
	DECLARE_CLASS(UArrowComponent, UPrimitiveComponent)
};
