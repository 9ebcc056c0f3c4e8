#pragma once

#include "engine/object/Object.h"

class APlayerController;
class UEngine;

// The one object a machine keeps for its whole run, across maps.
class UGameInstance : public UObject
{
	DECLARE_CLASS(UGameInstance, UObject)
public:
	// The engine calls it once when the game instance starts; the base raises the content event ReceiveInit.
	virtual void Init();
	void ReceiveInit();

	UWorld* GetWorld() const override;
	UEngine* GetEngine() const;
	APlayerController* GetFirstLocalPlayerController() const;
};
