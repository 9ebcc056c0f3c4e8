#pragma once

#include "engine/object/WeakObjectPtr.h"

#include <functional>
#include <vector>

struct FTimerHandle
{
	uint64 Handle = 0;
	bool IsValid() const { return Handle != 0; }
	void Invalidate() { Handle = 0; }
	friend bool operator==(FTimerHandle A, FTimerHandle B) { return A.Handle == B.Handle; }
};

// One world's timers, in game time. Each SetTimer call starts a timer of its own; a timer whose object is gone
// does not fire.
class FTimerManager
{
public:
	// Fires Method on Object after FirstDelay seconds (Rate when FirstDelay is negative), then every Rate seconds
	// while looping. A Rate of 0 or less clears the handle's timer instead.
	template <class T>
	void SetTimer(FTimerHandle& InOutHandle, T* Object, void (T::*Method)(), float Rate, bool bLoop = false,
		float FirstDelay = -1.0f)
	{
		SetTimerInternal(
			InOutHandle, TWeakObjectPtr<UObject>(Object), [Object, Method] { (Object->*Method)(); }, Rate, bLoop,
			FirstDelay, true);
	}
	void SetTimer(FTimerHandle& InOutHandle, std::function<void()> Callback, float Rate, bool bLoop = false,
		float FirstDelay = -1.0f)
	{
		SetTimerInternal(InOutHandle, TWeakObjectPtr<UObject>(), std::move(Callback), Rate, bLoop, FirstDelay, false);
	}
	void ClearTimer(FTimerHandle& InOutHandle);
	bool IsTimerActive(FTimerHandle Handle) const;
	// Seconds until it fires; -1 when there is no such timer.
	float GetTimerRemaining(FTimerHandle Handle) const;
	int32 NumActiveTimers() const { return static_cast<int32>(Timers.size()); }

	void Tick(float DeltaSeconds);

private:
	struct FTimer
	{
		uint64 Id;
		double ExpireTime;
		float Rate;
		bool bLoop;
		bool bBoundToObject;
		TWeakObjectPtr<UObject> Object;
		std::function<void()> Callback;
	};

	void SetTimerInternal(FTimerHandle& InOutHandle, TWeakObjectPtr<UObject> Object, std::function<void()> Callback,
		float Rate, bool bLoop, float FirstDelay, bool bBoundToObject);

	double Now = 0.0;
	uint64 NextId = 1;
	std::vector<FTimer> Timers;
};
