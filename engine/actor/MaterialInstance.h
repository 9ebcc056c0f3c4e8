#pragma once

#include "engine/object/Object.h"

// A material with its parameters set; headless, the engine keeps only the reference content hands it.
class UMaterialInstance : public UObject
{
	DECLARE_CLASS(UMaterialInstance, UObject)
};
