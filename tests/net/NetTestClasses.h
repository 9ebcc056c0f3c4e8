/*
 * Declares a small actor, controller, game state and game mode whose main job is to remember what
 * happened to them. Calls sent over the network go through ProcessEventByName under their
 * registered name, and the matching _Implementation appends its argument to a list or raises a
 * counter on the machine where it runs. Tests then read those public members on either side to see
 * what arrived, how often and in which order.
 */
#pragma once

#include "engine/actor/Actor.h"
#include "engine/framework/GameModeBase.h"
#include "engine/framework/GameStateBase.h"
#include "engine/framework/PlayerController.h"

#include <string>
#include <vector>

class USceneComponent;

// A replicated actor with one value of each shape the tests need, and remote calls of every direction.
class ANetTestActor : public AActor
{
	DECLARE_CLASS(ANetTestActor, AActor)
public:
	ANetTestActor();
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	float Value = 0.0f;
	FString Label;
	TArray<int32> Numbers;
	ANetTestActor* Other = nullptr;
	// Between two replicated values, but not replicated itself.
	int32 LocalCount = 0;
	USceneComponent* Target = nullptr;
	USceneComponent* Root = nullptr;

	void OnRep_Value() { ++ValueNotifies; }
	// Keeps the value as it was at each notification, so a test can see a reference that was null
	// first and resolved later, which a counter would hide.
	void OnRep_Other() { OtherSeenByNotify.push_back(Other); }
	int32 ValueNotifies = 0;
	std::vector<ANetTestActor*> OtherSeenByNotify;

	// Only the name is passed on, so it must match the one given to RemoteCall in DescribeClass.
	void Net_Ping(int32 N) { ProcessEventByName(FName("Net_Ping"), N); }
	void Net_Ping_Implementation(int32 N) { Pings.push_back(N); }
	void Net_PingReliable(int32 N) { ProcessEventByName(FName("Net_PingReliable"), N); }
	void Server_Touch() { ProcessEventByName(FName("Server_Touch")); }
	void Server_Touch_Implementation() { ++Touches; }
	std::vector<int32> Pings;
	int32 Touches = 0;
};

class ANetTestController : public APlayerController
{
	DECLARE_CLASS(ANetTestController, APlayerController)
public:
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	void Server_Say(int32 N) { ProcessEventByName(FName("Server_Say"), N); }
	void Server_Say_Implementation(int32 N) { Said.push_back(N); }
	void Server_Shout(int32 N) { ProcessEventByName(FName("Server_Shout"), N); }
	void Server_Checked(float AxisValue) { ProcessEventByName(FName("Server_Checked"), AxisValue); }
	// Also noted on the game mode, which outlives a controller whose player was logged out.
	void Server_Checked_Implementation(float AxisValue);
	// Both ends are allowed: 1.0 passes and 1.5 does not. NaN fails too, since every comparison
	// with it is false.
	bool Server_Checked_Validate(float AxisValue) { return AxisValue >= -1.0f && AxisValue <= 1.0f; }
	void Client_Hello(int32 N) { ProcessEventByName(FName("Client_Hello"), N); }
	void Client_Hello_Implementation(int32 N) { Hellos.push_back(N); }
	// Stores the negated number in the list Server_Say uses, so a 9 that arrived by this route
	// would show up as -9.
	void PlainFunction(int32 N) { Said.push_back(-N); }

	int32 Score = 0;
	std::vector<int32> Said;
	std::vector<int32> Shouted;
	std::vector<float> Checked;
	std::vector<int32> Hellos;

private:
	// Can be private because DescribeClass, which takes its address, is a member of the same
	// class.
	void Server_Shout_Implementation(int32 N) { Shouted.push_back(N); }
};

class ANetTestGameState : public AGameStateBase
{
	DECLARE_CLASS(ANetTestGameState, AGameStateBase)
public:
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// PostLogin adds each new controller and Logout removes none; a destroyed one reads null in
	// its place.
	TArray<APlayerController*> Controllers;
	int32 Phase = 1;
	void OnRep_Phase() { ++PhaseNotifies; }
	int32 PhaseNotifies = 0;
};

// Records the order of logins and begin-play, and lists every controller on the game state.
class ANetTestGameMode : public AGameModeBase
{
	DECLARE_CLASS(ANetTestGameMode, AGameModeBase)
public:
	ANetTestGameMode();
	void BeginPlay() override;
	void PostLogin(APlayerController* NewPlayer) override;
	void Logout(AController* Exiting) override;

	// Lives on the server only, as the game mode does, and mixes logins, begin-play, logouts and
	// checked calls in one sequence.
	std::vector<std::string> Trace;
};

// Inline gives all files that include this header one shared definition.
inline const char* const NetTestMap = "/Game/Maps/NetTestMap";
inline const char* const NetTestOtherMap = "/Game/Maps/NetTestOtherMap";
inline const char* const NetTestEntryMap = "/Game/Maps/NetTestEntry";
