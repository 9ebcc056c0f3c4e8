#pragma once

#include "game/MousePlayerController.h"

// The content's player controller. A client's player state may arrive after the controller has begun play; the
// controller then takes it as MyPlayerState when it arrives.
class ABP_MousePlayerController : public AMousePlayerController
{
	DECLARE_CLASS(ABP_MousePlayerController, AMousePlayerController)
public:
	void OnBeginPlay();
	void TakeArrivedPlayerState();
};
