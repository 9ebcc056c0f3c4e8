/*
 * Keeps one installed-log pointer per thread, with a fallback log built on first need.
 */
#include "engine/core/LogContext.h"

FEngineLog*& FLogContext::Slot()
{
	thread_local FEngineLog* Installed = nullptr;
	return Installed;
}

FEngineLog& FLogContext::Current()
{
	if (FEngineLog* Installed = Slot())
	{
		return *Installed;
	}
	thread_local FEngineLog Unowned("engine");
	return Unowned;
}
