/*
 * Acts as the hub between in-process transports: it knows which transport listens on which address
 * and decides by seeded random draws what happens to datagrams in transit. Transports call it to
 * register, to look up a listener when connecting and to draw a fate when sending; the bytes
 * themselves go straight from one transport to the other. The draws all advance one shared random
 * state, so a run repeats only while the seed, the settings and the order of calls stay the same.
 */
#include "engine/net/transport/InProcessTransportInternal.h"

#include <algorithm>

namespace
{
// splitmix64: tiny, any seed is fine, and identical on every platform.
uint64 NextRandom(uint64& State)
{
	uint64 Value = (State += 0x9E3779B97F4A7C15ull);
	Value = (Value ^ (Value >> 30)) * 0xBF58476D1CE4E5B9ull;
	Value = (Value ^ (Value >> 27)) * 0x94D049BB133111EBull;
	return Value ^ (Value >> 31);
}
} // namespace

FInProcessNetwork::FInProcessNetwork(const FInProcessNetworkSettings& Settings)
	: Settings(Settings)
	, RandomState(Settings.Seed)
{
}

FInProcessNetwork::~FInProcessNetwork()
{
	// The hub holds plain pointers to transports that its callers own, so survivors must drop
	// their pointer back before it dangles.
	for (FInProcessTransport* Transport : Transports)
	{
		Transport->DetachFromNetwork();
	}
}

std::unique_ptr<INetTransport> FInProcessNetwork::CreateTransport(const std::string& HostName)
{
	auto Transport = std::make_unique<FInProcessTransport>(*this, HostName);
	Transports.push_back(Transport.get());
	return Transport;
}

bool FInProcessNetwork::RegisterListener(const std::string& Address, FInProcessTransport& Transport)
{
	return Listeners.emplace(Address, &Transport).second;
}

FInProcessTransport* FInProcessNetwork::FindListener(const std::string& Address) const
{
	const auto Found = Listeners.find(Address);
	return Found == Listeners.end() ? nullptr : Found->second;
}

void FInProcessNetwork::Forget(const FInProcessTransport& Transport)
{
	std::erase_if(Listeners, [&](const auto& Entry) { return Entry.second == &Transport; });
	std::erase(Transports, &Transport);
}

bool FInProcessNetwork::ShouldDropUnreliable()
{
	if (Settings.UnreliableLossRate <= 0.f)
	{
		return false;
	}
	// The top 24 bits give an exactly representable float in [0, 1).
	const float Draw = static_cast<float>(NextRandom(RandomState) >> 40) / static_cast<float>(1u << 24);
	return Draw < Settings.UnreliableLossRate;
}

bool FInProcessNetwork::Chance(int32 Percent)
{
	// A percentage of zero or less takes no draw, so a fault that is switched off does not shift
	// the random sequence.
	return Percent > 0 && static_cast<int32>(NextRandom(RandomState) % 100) < Percent;
}

int32 FInProcessNetwork::Below(int32 Bound)
{
	return Bound > 0 ? static_cast<int32>(NextRandom(RandomState) % static_cast<uint64>(Bound)) : 0;
}

FDatagramFate FInProcessNetwork::DrawFate()
{
	FDatagramFate Fate;
	Fate.bLost = Chance(Settings.LossPercent);
	if (Fate.bLost)
	{
		return Fate;
	}
	const int32 Jitter = std::max(Settings.JitterPolls, 0);
	Fate.ExtraPolls = Below(Jitter + 1);
	if (Chance(Settings.ReorderPercent))
	{
		// Held back past the datagrams that follow it within the jitter.
		Fate.ExtraPolls += 1 + Jitter + Below(Jitter + 2);
	}
	Fate.bDuplicated = Chance(Settings.DuplicatePercent);
	Fate.DuplicateExtraPolls = Below(2 * Jitter + 3);
	return Fate;
}

uint64 FInProcessNetwork::GetResendPolls() const
{
	// Longer than the slowest round trip a datagram and its acknowledgement can take.
	const int32 OneWay = std::max(Settings.DelayPolls, 0) + 3 * std::max(Settings.JitterPolls, 0) + 3;
	// With a delay of 2 and a jitter of 1, OneWay is 8: the delay, up to 5 extra polls from
	// DrawFate, and the one poll added on queueing. The result is 18 polls.
	return static_cast<uint64>(2 * OneWay + 2);
}
