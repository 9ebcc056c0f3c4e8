#pragma once

#include "engine/net/RemoteFunctionTable.h"
#include "engine/net/transport/NetBuffer.h"

class AActor;
class APlayerController;
class FEngineLog;
class FNetObjectMap;
class UClass;
class UFunction;
class UNetConnection;

// Where remote calls run, how they are written, and the checks a machine makes on the calls it receives.
class FRemoteCalls
{
public:
	enum class EReceived : uint8
	{
		Ran,
		// Dropped for a reason an honest peer can cause (the actor went away meanwhile).
		Dropped,
		// Malformed, or a call the sender had no right to make.
		Refused,
		// The call's validation refused it: the original engine closes the sender's connection.
		ValidationFailed,
	};

	FRemoteCalls(FEngineLog& InLog, FNetObjectMap& InMap, bool bInServer) : Log(InLog), Map(InMap), bServer(bInServer)
	{
	}

	// FunctionCallspace bits for a call made on this machine. OwnController is, on a client, its own controller.
	int32 GetCallspace(const AActor& Actor, const UFunction& Function, const APlayerController* OwnController) const;
	// A RemoteCall message for the call; false (with a log line) when a parameter's type never travels.
	bool Write(FNetWriter& Writer, const AActor& Actor, const UFunction& Function, const void* Parms);
	// Reads the body of a RemoteCall message and runs the call after its checks. Sender is the connection it came
	// on, on the server; on a client it is null.
	EReceived Receive(FNetReader& Reader, const UNetConnection* Sender);

private:
	bool IsRightDirection(const UFunction& Function) const;

	FEngineLog& Log;
	FNetObjectMap& Map;
	bool bServer;
	FRemoteFunctionTable Functions;
};
