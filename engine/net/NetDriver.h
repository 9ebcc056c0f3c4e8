#pragma once

#include "engine/object/Object.h"

class AActor;

// A machine's network endpoint: decides where remote calls run and carries them. Without one, a machine plays alone
// and every call runs where it is made.
class UNetDriver
{
public:
	virtual ~UNetDriver() = default;
	virtual int32 GetFunctionCallspace(AActor* Actor, UFunction* Function) = 0;
	// Sends the call; false (with a log line) when it cannot go anywhere.
	virtual bool ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms) = 0;
	// A server actor is about to be destroyed.
	virtual void NotifyActorDestroyed(AActor* Actor) {}
};
