#pragma once

#include "engine/object/Object.h"

class AActor;

// A part of an actor, created as a named default subobject in the actor's constructor.
class UActorComponent : public UObject
{
	DECLARE_CLASS(UActorComponent, UObject)
public:
	AActor* GetOwner() const;
	UWorld* GetWorld() const override;
	bool IsRegistered() const { return bRegistered; }

	// The world takes the component in when its actor is spawned, and lets it go when the actor is destroyed.
	void RegisterComponent();
	void UnregisterComponent();

protected:
	virtual void OnRegister() {}
	virtual void OnUnregister() {}

private:
	bool bRegistered = false;
	// An object's outer never changes once it is set, so the walk up to the owning actor is made once.
	mutable AActor* CachedOwner = nullptr;
};
