/*
 * Builds the machine's network driver over the transport its settings make, or over ENet when they
 * set no maker; null, with an error logged, when the maker returns nothing.
 */
#include "engine/net/NetDriverFactory.h"

#include "engine/framework/Machine.h"
#include "engine/net/NetDriverImpl.h"
#include "engine/net/transport/ENetTransport.h"

std::unique_ptr<UNetDriver> CreateNetDriver(FMachine& Machine)
{
	const FMachineSettings& Settings = Machine.GetSettings();
	std::unique_ptr<INetTransport> Transport =
		Settings.MakeTransport ? Settings.MakeTransport() : std::make_unique<FENetTransport>();
	if (!Transport)
	{
		Machine.GetLog().Error("the machine's settings made no transport");
		return nullptr;
	}
	return std::make_unique<FNetDriver>(Machine, std::move(Transport));
}
