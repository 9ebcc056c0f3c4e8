/*
 * Remembers an object's address, serial number and store, and checks all three on each read
 * instead of keeping the object alive.
 */
#pragma once

#include "engine/object/Object.h"
#include "engine/object/ObjectStore.h"

// A reference that the engine's own bookkeeping (timers, delegates) keeps: it reads as null once its object is gone.
template <class T>
class TWeakObjectPtr
{
public:
	TWeakObjectPtr() = default;
	TWeakObjectPtr(T* Object);

	T* Get() const;
	bool IsValid() const { return Get() != nullptr; }
	explicit operator bool() const { return IsValid(); }
	T* operator->() const { return Get(); }
	// Compares what was stored, not what is alive: two references to the same gone object stay
	// equal.
	friend bool operator==(const TWeakObjectPtr& A, const TWeakObjectPtr& B)
	{
		return A.Object == B.Object && A.Serial == B.Serial;
	}

private:
	T* Object = nullptr;
	uint64 Serial = 0;
	const FObjectStore* Store = nullptr;
};

const FObjectStore* GetObjectStoreOf(const UObject* Object);

template <class T>
TWeakObjectPtr<T>::TWeakObjectPtr(T* InObject)
	: Object(InObject)
	, Serial(InObject ? InObject->GetSerialNumber() : 0)
	, Store(InObject ? GetObjectStoreOf(InObject) : nullptr)
{
}

// The store must confirm the address and serial before IsPendingKill is called, because that call
// reads the object itself.
template <class T>
T* TWeakObjectPtr<T>::Get() const
{
	return Object && Store && Store->IsAlive(Object, Serial) && !Object->IsPendingKill() ? Object : nullptr;
}
