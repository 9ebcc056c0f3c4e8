/*
 * Keeps timers in an unsorted list against a clock that only Tick moves. Handles carry ids that
 * start at 1, so 0 means no timer.
 */
#include "engine/world/TimerManager.h"

#include <algorithm>

void FTimerManager::SetTimerInternal(FTimerHandle& InOutHandle, TWeakObjectPtr<UObject> Object,
	std::function<void()> Callback, float Rate, bool bLoop, float FirstDelay, bool bBoundToObject)
{
	// Runs before the Rate check, so a Rate of 0 or less leaves the handle invalid.
	ClearTimer(InOutHandle);
	if (Rate <= 0.0f)
	{
		return;
	}
	const float Delay = FirstDelay >= 0.0f ? FirstDelay : Rate;
	InOutHandle.Handle = NextId++;
	Timers.push_back(FTimer{InOutHandle.Handle, Now + Delay, Rate, bLoop, bBoundToObject, Object, std::move(Callback)});
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
	if (InOutHandle.IsValid())
	{
		std::erase_if(Timers, [&](const FTimer& T) { return T.Id == InOutHandle.Handle; });
		InOutHandle.Invalidate();
	}
}

bool FTimerManager::IsTimerActive(FTimerHandle Handle) const
{
	return std::any_of(Timers.begin(), Timers.end(), [&](const FTimer& T) { return T.Id == Handle.Handle; });
}

float FTimerManager::GetTimerRemaining(FTimerHandle Handle) const
{
	for (const FTimer& T : Timers)
	{
		if (T.Id == Handle.Handle)
		{
			return static_cast<float>(T.ExpireTime - Now);
		}
	}
	return -1.0f;
}

void FTimerManager::Tick(float DeltaSeconds)
{
	Now += DeltaSeconds;
	// Fire what is due, earliest first and in order of creation among equals; a callback may set new timers.
	while (true)
	{
		auto Due = Timers.end();
		for (auto It = Timers.begin(); It != Timers.end(); ++It)
		{
			// The strict comparison keeps the earlier list entry on a tie.
			if (It->ExpireTime <= Now && (Due == Timers.end() || It->ExpireTime < Due->ExpireTime))
			{
				Due = It;
			}
		}
		if (Due == Timers.end())
		{
			return;
		}
		// Copied because the callback may add or clear timers, which can invalidate Due.
		FTimer Fired = *Due;
		if (Fired.bLoop)
		{
			// Steps from the due time, not from Now: with Rate 0.5 and a first Tick of 1.2, it
			// fires for 0.5 and 1.0 and is next due at 1.5. Rearming before the callback lets the
			// callback clear its own timer.
			Due->ExpireTime += Fired.Rate;
		}
		else
		{
			Timers.erase(Due);
		}
		if (!Fired.bBoundToObject || Fired.Object.IsValid())
		{
			Fired.Callback();
		}
	}
}
