#include "engine/net/NetDriverFactory.h"

#include "engine/framework/Machine.h"
#include "engine/net/NetDriver.h"

std::unique_ptr<UNetDriver> CreateNetDriver(FMachine& Machine)
{
	Machine.GetLog().Error("this build has no network driver yet");
	return nullptr;
}
