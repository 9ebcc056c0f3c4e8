#pragma once

#include "engine/framework/GameInstance.h"

// The game's game instance: the two ways into a match, also console commands.
class UOrvalis_GameInstance : public UGameInstance
{
	DECLARE_CLASS(UOrvalis_GameInstance, UGameInstance)
public:
	// Opens the game's map as a listen server.
	void Host();
	// Sends this machine's player to the host at Address.
	void Join(const FString& Address);

	// Deliberately empty: the base's initialisation, and with it the content event ReceiveInit, does not run.
	void Init() override;
};
