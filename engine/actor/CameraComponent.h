#pragma once

#include "engine/actor/SceneComponent.h"

// A point of view: the player's camera looks along the component's forward axis.
class UCameraComponent : public USceneComponent
{
	DECLARE_CLASS(UCameraComponent, USceneComponent)
public:
	float FieldOfView = 90.0f;
};
