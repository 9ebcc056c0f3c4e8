/*
 * Wraps one ENet host and translates between plain types and ENet's own structures. Create brings
 * up the library, then the socket, and hands both to an FENetHost that closes the socket before
 * letting the library go. Peers travel as opaque references to slots inside the host, and a number
 * kept in the slot lets the caller recognise them. Sends and disconnects mostly queue work that
 * goes out on Service or Flush, and Service is also where incoming events surface, one per call.
 */
#include "engine/net/transport/ENetHost.h"

#include "engine/net/transport/NetLimits.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace
{
// Above this payload size ENet fragments a packet.
constexpr size_t FragmentOverhead = sizeof(ENetProtocolHeader) + sizeof(ENetProtocolSendFragment);

static_assert(NetTransportLimits::MaxUnreliableSize == ENET_HOST_DEFAULT_MTU - FragmentOverhead,
	"the shared unreliable limit must match ENet's default datagram");

ENetPeer* PeerOf(FENetPeerRef Ref)
{
	return static_cast<ENetPeer*>(Ref.Peer);
}

// Works out the payload left in one datagram after the headers, and after the 4-byte checksum when
// the host uses one. The headers take 28 bytes, so an MTU of 1000 leaves 972, or 968 with a
// checksum. An MTU no larger than the overhead gives 0 rather than wrapping round to a huge
// unsigned size.
size_t UnfragmentedSize(const ENetHost& Host, uint32 Mtu)
{
	const size_t Overhead = FragmentOverhead + (Host.checksum ? sizeof(enet_uint32) : 0);
	return Mtu > Overhead ? Mtu - Overhead : 0;
}

bool MakeListenAddress(const FENetHostConfig& Config, ENetAddress& Out, std::string& Error)
{
	Out.host = ENET_HOST_ANY;
	Out.port = Config.Port;
	if (!Config.BindAddress->empty() && enet_address_set_host_ip(&Out, Config.BindAddress->c_str()) != 0)
	{
		Error = "invalid bind address '" + *Config.BindAddress + "'";
		return false;
	}
	return true;
}
} // namespace

struct FENetHost::FImpl
{
	// Has to outlive Host: ENet must still be initialised when the host is destroyed, which
	// ~FENetHost does in its body, before this member is released.
	FENetLibraryHandle Library;
	ENetHost* Host = nullptr;
};

std::unique_ptr<FENetHost> FENetHost::Create(const FENetHostConfig& Config, std::string& Error)
{
	auto Impl = std::make_unique<FImpl>();
	if (!Impl->Library.IsReady())
	{
		Error = "the ENet library failed to initialise";
		return nullptr;
	}
	ENetAddress Address{};
	if (Config.BindAddress && !MakeListenAddress(Config, Address, Error))
	{
		return nullptr;
	}
	// A null address makes a host that is not bound to a chosen port; the two zeros set no
	// bandwidth limits.
	Impl->Host = enet_host_create(Config.BindAddress ? &Address : nullptr, Config.PeerCount, Config.ChannelCount, 0, 0);
	if (!Impl->Host)
	{
		Error =
			Config.BindAddress ? "cannot bind port " + std::to_string(Config.Port) : "cannot create a client socket";
		return nullptr;
	}
	// Both limits are passed on as given, so zero does not mean ENet's default here: a maximum
	// packet size of 0 would refuse every non-empty message.
	Impl->Host->maximumPacketSize = Config.MaximumPacketSize;
	Impl->Host->maximumWaitingData = Config.MaximumWaitingData;
	if (Config.MaxPeersPerAddress > 0)
	{
		Impl->Host->duplicatePeers = Config.MaxPeersPerAddress;
	}
	return std::unique_ptr<FENetHost>(new FENetHost(std::move(Impl)));
}

FENetHost::FENetHost(std::unique_ptr<FImpl> Impl) : Impl(std::move(Impl)) {}

FENetHost::~FENetHost()
{
	enet_host_destroy(Impl->Host);
}

FENetPeerRef FENetHost::Connect(const std::string& HostName, uint16 Port, std::string& Error)
{
	ENetAddress Address{};
	if (enet_address_set_host(&Address, HostName.c_str()) != 0)
	{
		Error = "cannot resolve '" + HostName + "'";
		return {};
	}
	Address.port = Port;
	// Only starts the handshake. Its outcome arrives later from Service, as Connect or Disconnect.
	ENetPeer* Peer = enet_host_connect(Impl->Host, &Address, Impl->Host->channelLimit, 0);
	if (!Peer)
	{
		Error = "no free peer slot to connect to " + HostName;
		return {};
	}
	// The slot may have served an earlier peer, so its tag is cleared and GetTag starts at 0.
	Peer->data = nullptr;
	return {Peer};
}

bool FENetHost::Send(FENetPeerRef Peer, uint8 ChannelId, bool bReliable, std::span<const uint8> Data)
{
	ENetPacket* Packet = enet_packet_create(Data.data(), Data.size(), bReliable ? ENET_PACKET_FLAG_RELIABLE : 0);
	if (!Packet)
	{
		return false;
	}
	if (enet_peer_send(PeerOf(Peer), ChannelId, Packet) < 0)
	{
		// ENet takes ownership of a packet only when the send succeeds. After a refusal it is ours
		// to free, unless a queued command still refers to it.
		if (Packet->referenceCount == 0)
		{
			enet_packet_destroy(Packet);
		}
		return false;
	}
	return true;
}

void FENetHost::DisconnectLater(FENetPeerRef Peer)
{
	enet_peer_disconnect_later(PeerOf(Peer), 0);
}

void FENetHost::DisconnectNow(FENetPeerRef Peer)
{
	// ENet raises no disconnect event for this call, so the caller must do its own clean-up.
	enet_peer_disconnect_now(PeerOf(Peer), 0);
}

void FENetHost::SetTag(FENetPeerRef Peer, uint32 Tag)
{
	// The number itself is stored in the pointer field; nothing is allocated and the pointer must
	// not be dereferenced.
	PeerOf(Peer)->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(Tag));
}

uint32 FENetHost::GetTag(FENetPeerRef Peer) const
{
	return static_cast<uint32>(reinterpret_cast<std::uintptr_t>(PeerOf(Peer)->data));
}

void FENetHost::SetTimeout(FENetPeerRef Peer, uint32 MinimumMs, uint32 MaximumMs)
{
	// The 0 keeps ENet's default for the retry limit.
	enet_peer_timeout(PeerOf(Peer), 0, MinimumMs, MaximumMs);
}

size_t FENetHost::GetMaxUnfragmentedSize() const
{
	return UnfragmentedSize(*Impl->Host, Impl->Host->mtu);
}

size_t FENetHost::GetMaxUnfragmentedSize(FENetPeerRef Peer) const
{
	return UnfragmentedSize(*Impl->Host, PeerOf(Peer)->mtu);
}

uint16 FENetHost::GetPort() const
{
	return Impl->Host->address.port;
}

int FENetHost::Service(FENetHostEvent& Out)
{
	ENetEvent Event{};
	const int Result = enet_host_service(Impl->Host, &Event, 0);
	if (Result <= 0)
	{
		return Result;
	}
	Out.Peer = {Event.peer};
	Out.ChannelId = Event.channelID;
	Out.bReliable = false;
	Out.Data.clear();
	switch (Event.type)
	{
	case ENET_EVENT_TYPE_CONNECT: Out.Type = FENetHostEvent::EType::Connect; break;
	case ENET_EVENT_TYPE_DISCONNECT: Out.Type = FENetHostEvent::EType::Disconnect; break;
	case ENET_EVENT_TYPE_RECEIVE:
		Out.Type = FENetHostEvent::EType::Receive;
		Out.bReliable = (Event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
		// The bytes are copied out first because the packet belongs to the receiver of the event
		// and is destroyed on the next line.
		Out.Data.assign(Event.packet->data, Event.packet->data + Event.packet->dataLength);
		enet_packet_destroy(Event.packet);
		break;
	case ENET_EVENT_TYPE_NONE: return 0;
	}
	return 1;
}

void FENetHost::Flush()
{
	enet_host_flush(Impl->Host);
}

namespace
{
bool AnyPeerLeft(const ENetHost& Host)
{
	for (size_t Index = 0; Index < Host.peerCount; ++Index)
	{
		if (Host.peers[Index].state != ENET_PEER_STATE_DISCONNECTED)
		{
			return true;
		}
	}
	return false;
}
}

void FENetHost::DisconnectAll(uint32 LingerMs)
{
	ENetHost* Host = Impl->Host;
	// Later, not now: what is still queued (the last commands of a script) goes out before the goodbye.
	for (size_t Index = 0; Index < Host->peerCount; ++Index)
	{
		if (Host->peers[Index].state != ENET_PEER_STATE_DISCONNECTED)
		{
			enet_peer_disconnect_later(&Host->peers[Index], 0);
		}
	}
	// Sends the goodbyes at once; with LingerMs 0 the waiting loop below is never entered.
	enet_host_flush(Host);
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LingerMs);
	while (AnyPeerLeft(*Host) && std::chrono::steady_clock::now() < Deadline)
	{
		ENetEvent Event;
		// Servicing is what takes in the acknowledgements. Events are swallowed here, but received
		// packets still have to be freed.
		while (enet_host_service(Host, &Event, 0) > 0)
		{
			if (Event.type == ENET_EVENT_TYPE_RECEIVE)
			{
				enet_packet_destroy(Event.packet);
			}
		}
		// Service with a zero timeout returns immediately, so without this pause the wait would
		// spin a core.
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	for (size_t Index = 0; Index < Host->peerCount; ++Index)
	{
		if (Host->peers[Index].state != ENET_PEER_STATE_DISCONNECTED)
		{
			enet_peer_disconnect_now(&Host->peers[Index], 0);
		}
	}
}
