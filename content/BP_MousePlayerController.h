#pragma once

#include "game/MousePlayerController.h"

// The content's player controller: the ten unit classes the player builds, and the controller's sounds and the
// maintenance notice, which this stand-in writes to the machine's log. A client's player state may arrive after
// the controller has begun play; the controller then takes it as MyPlayerState when it arrives.
class ABP_MousePlayerController : public AMousePlayerController
{
	DECLARE_CLASS(ABP_MousePlayerController, AMousePlayerController)
public:
	ABP_MousePlayerController();

	void OnBeginPlay();
	// The HUD's ready button: declares this player ready for the end of the phase (a console command here).
	void Ready();
	void TakeArrivedPlayerState();
	// The HUD's construction orders, each at the class's own price: the price the server charges a client, so that
	// host and client pay the same for the same order.
	void OrderConstruction(AUnit* Builder, TSubclassOf<AUnit> UnitClass);
	void OrderMothership(TSubclassOf<AUnit> UnitClass);

	void OnPlayNextPhaseSound(bool bSetReady);
	void OnPlayNoActionsLeftSound();
	void OnPlayNoResourcesSound();
	void OnShowMaintenance();
};
