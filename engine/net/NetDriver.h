#pragma once

#include "engine/object/Object.h"

class AActor;
class UWorld;

// A machine's network endpoint: decides where remote calls run, carries them, and replicates the world. Without
// one, a machine plays alone and every call runs where it is made.
class UNetDriver
{
public:
	virtual ~UNetDriver() = default;

	// A server listens on the port; a client connects to the host. False (with a log line) when that fails.
	virtual bool InitListen(uint16 Port) = 0;
	virtual bool InitConnect(const FString& Host, uint16 Port) = 0;
	virtual bool IsServer() const = 0;
	// The machine loaded another world; replication starts over in it.
	virtual void SetWorld(UWorld* World) = 0;
	// Receives and handles everything that arrived.
	virtual void TickDispatch(float DeltaSeconds) = 0;
	// Sends what changed: called at the network update rate.
	virtual void TickFlush(float DeltaSeconds) = 0;
	// End of frame: what this frame sent leaves now rather than at the next frame's poll.
	virtual void FlushTransport() {}

	virtual int32 GetFunctionCallspace(AActor* Actor, UFunction* Function) = 0;
	// Sends the call; false (with a log line) when it cannot go anywhere.
	virtual bool ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms) = 0;
	// A server actor is about to be destroyed.
	virtual void NotifyActorDestroyed(AActor* Actor) {}
};
