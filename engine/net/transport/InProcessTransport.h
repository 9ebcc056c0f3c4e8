#pragma once

// A deterministic stand-in for the real network, so tests can run a server and several clients
// in one process and step them poll by poll.

#include "engine/net/transport/Transport.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FInProcessNetworkSettings
{
	// A message becomes visible to the receiver after it has polled this many more times
	// (0: at its next poll). Connection events are delayed the same way.
	int32 DelayPolls = 0;
	// Fraction of unreliable messages dropped; reliable messages are never dropped.
	float UnreliableLossRate = 0.f;
	uint32 Seed = 1;

	// Faults of the datagrams underneath both channels, as a real network deals them: each datagram is lost,
	// duplicated or held back behind later ones with these chances, and waits up to JitterPolls more polls.
	// The reliable channel still delivers every message once and in order, by acknowledgement and resending;
	// the unreliable one drops what is older than a datagram it already delivered, and duplicates.
	int32 LossPercent = 0;
	int32 DuplicatePercent = 0;
	int32 ReorderPercent = 0;
	int32 JitterPolls = 0;
};

// What becomes of one datagram on its way.
struct FDatagramFate
{
	bool bLost = false;
	bool bDuplicated = false;
	int32 ExtraPolls = 0;
	int32 DuplicateExtraPolls = 0;
};

class FInProcessTransport;

// The hub all in-process transports of one test talk through. It must outlive its transports;
// if it does not, the survivors stop sending instead of touching freed memory. Not thread-safe:
// drive all transports of one network from one thread.
class FInProcessNetwork
{
public:
	explicit FInProcessNetwork(const FInProcessNetworkSettings& Settings = {});
	~FInProcessNetwork();
	FInProcessNetwork(const FInProcessNetwork&) = delete;
	FInProcessNetwork& operator=(const FInProcessNetwork&) = delete;

	// HostName is this machine's address ("server", "client1"); Connect() uses it with a port.
	std::unique_ptr<INetTransport> CreateTransport(const std::string& HostName);

	const FInProcessNetworkSettings& GetSettings() const { return Settings; }

private:
	friend class FInProcessTransport;

	bool RegisterListener(const std::string& Address, FInProcessTransport& Transport);
	FInProcessTransport* FindListener(const std::string& Address) const;
	void Forget(const FInProcessTransport& Transport);
	bool ShouldDropUnreliable();
	FDatagramFate DrawFate();
	bool LosesDatagrams() const { return Settings.LossPercent > 0; }
	// Polls after which an unacknowledged reliable datagram is sent again.
	uint64 GetResendPolls() const;
	bool Chance(int32 Percent);
	int32 Below(int32 Bound);

	FInProcessNetworkSettings Settings;
	uint64 RandomState = 0;
	std::unordered_map<std::string, FInProcessTransport*> Listeners;
	std::vector<FInProcessTransport*> Transports;
};
