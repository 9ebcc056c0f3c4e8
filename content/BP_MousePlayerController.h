#pragma once

#include "content/HudNews.h"
#include "game/MousePlayerController.h"

#include <fmt/format.h>

class AActor;
class APawn;

// The content's player controller: the ten unit classes the player builds, the controller's sounds and the
// maintenance notice, which this stand-in writes to the machine's log, and the HUD, which here is a set of console
// commands that show what the HUD shows and click, press and order what its widgets would, through the same calls.
// A client's player state may arrive after the controller has begun play; the controller then takes it as
// MyPlayerState when it arrives.
class ABP_MousePlayerController : public AMousePlayerController
{
	DECLARE_CLASS(ABP_MousePlayerController, AMousePlayerController)
public:
	ABP_MousePlayerController();

	void OnBeginPlay();
	// The HUD's news of the frame: arrivals, losses, takeovers and units coming into sight, on the log.
	void OnTick(float DeltaSeconds);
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

	// The HUD's panels and buttons as console commands; each answers on the log what it did, or why not.
	void Status();
	void ListUnits();
	void ListPlanets();
	void Click(FString What, FString Which);
	void Move();
	void Attack();
	void Dock(int32 Slot);
	void Undock();
	void Build(FString ClassWord);
	void Mothership();
	void Skip();
	void Map(FString Path);
	FString BuildDetails() const;
	// The console's completion of the arguments of click, build and dock.
	TArray<FString> CompleteClick(const TArray<FString>& Typed) const;
	TArray<FString> CompleteBuild(const TArray<FString>& Typed) const;
	TArray<FString> CompleteDock(const TArray<FString>& Typed) const;

	// The unit classes the player can build, by the word `build` takes.
	TArray<TSubclassOf<AUnit>> BuildableClasses() const;
	// An own or seen unit by its name (any case), or null.
	AUnit* FindSeenUnit(const FString& Name) const;

private:
	template <class... TArgs>
	void Say(fmt::format_string<TArgs...> Format, TArgs&&... Args)
	{
		GetLog().Log("{}", fmt::format(Format, std::forward<TArgs>(Args)...));
	}
	// Presses and releases the first key bound to the action and lets the input path handle it at once.
	bool TapAction(const char* ActionName);
	// Moves the cursor onto the actor as the camera shows it; false (with the reason) when no point of the
	// screen near it hits it.
	bool PointCursorAt(const AActor& Target, FString& OutReason);
	bool PointCursorFromHere(const AActor& Target, FString& OutReason);
	static void SetCameraYaw(APawn* Camera, float Radians);
	void ClickUnit(AUnit& Target);
	void ClickPlanet(APlanet& Target);
	// The phase of the game state, or 0 outside a match.
	int32 CurrentPhaseNumber() const;
	bool CheckPhase(int32 Wanted, const char* What);
	// The selected unit when it is the player's own; otherwise null, with the reason said.
	AUnit* OwnSelection(const char* What);
	float PromisedResources(const AUnit* Except) const;

	FHudNews News;
};
