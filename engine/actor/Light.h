#pragma once

#include "engine/actor/Actor.h"

// A light placed in a level; headless, it lights nothing.
class ALight : public AActor
{
	DECLARE_CLASS(ALight, AActor)
};
