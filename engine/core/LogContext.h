#pragma once

#include "engine/core/Log.h"

// The log of the machine whose code is running on this thread. Engine helpers that the game calls without an
// object at hand (reading a file, converting JSON) report there. A machine installs itself for the duration of
// its work with FScopedLogContext; with none installed, reports go to a log of the thread's own.
class FLogContext
{
public:
	static FEngineLog& Current();

private:
	friend class FScopedLogContext;
	static FEngineLog*& Slot();
};

class FScopedLogContext
{
public:
	explicit FScopedLogContext(FEngineLog& Log) : Previous(FLogContext::Slot()) { FLogContext::Slot() = &Log; }
	~FScopedLogContext() { FLogContext::Slot() = Previous; }
	FScopedLogContext(const FScopedLogContext&) = delete;
	FScopedLogContext& operator=(const FScopedLogContext&) = delete;

private:
	FEngineLog* Previous;
};
