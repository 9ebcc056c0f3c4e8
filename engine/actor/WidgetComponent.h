#pragma once

#include "engine/actor/PrimitiveComponent.h"

enum class EWidgetSpace : uint8
{
	World,
	Screen
};

// Places a user-interface widget of the content in the world or on the screen. Headless, it only keeps its settings.
class UWidgetComponent : public UPrimitiveComponent
{
	DECLARE_CLASS(UWidgetComponent, UPrimitiveComponent)
public:
	void SetWidgetSpace(EWidgetSpace NewSpace) { Space = NewSpace; }
	EWidgetSpace GetWidgetSpace() const { return Space; }

private:
	EWidgetSpace Space = EWidgetSpace::World;
};
