#pragma once

// The boundary between the engine's networking (replication, remote calls) and the wire.
// A transport moves opaque messages between connections; it never looks inside them.
//
// Guarantees, per connection:
//   - Reliable messages arrive exactly once and in send order.
//   - Unreliable messages may be lost, and may overtake or fall behind reliable ones; none arrives twice, nor
//     after a newer one on its channel. So a datagram the network duplicates or replays never repeats a call.
//   - The sender of a message is the connection it arrived on. Nothing inside a message is
//     ever used to decide who sent it.
//   - Send() is only accepted once the Connected event for that connection has been polled.
//   - Disconnect() ends a connection at once on the calling side (no event there); the other
//     side gets a Disconnected event after the messages sent before it.

#include "engine/core/CoreTypes.h"
#include "engine/net/transport/NetLimits.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

using FConnectionId = uint32; // 0 is never a valid id

enum class ENetChannel : uint8
{
	Reliable,
	Unreliable
};

struct FTransportEvent
{
	enum class EType : uint8
	{
		Connected,
		Disconnected,
		Received
	};

	EType Type = EType::Received;
	FConnectionId Connection = 0;
	ENetChannel Channel = ENetChannel::Reliable;
	std::vector<uint8> Data;
};

// Payload bytes only; protocol overhead is not counted.
struct FTransportStats
{
	uint64 MessagesSent = 0;
	uint64 BytesSent = 0;
	uint64 MessagesReceived = 0;
	uint64 BytesReceived = 0;
};

class INetTransport
{
public:
	virtual ~INetTransport() = default;

	// Become a server accepting connections on Port.
	virtual bool Listen(uint16 Port) = 0;
	// Returns the id of the new connection to the server, 0 on immediate failure. A Connected
	// event follows once established, or a Disconnected event if it cannot be established.
	virtual FConnectionId Connect(const std::string& Host, uint16 Port) = 0;
	// False, with a line to OnLog, when refused: unknown or not yet connected, or oversized.
	virtual bool Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Data) = 0;
	virtual void Disconnect(FConnectionId Connection) = 0;
	// Pumps the transport and appends the events that happened since the last poll.
	virtual void Poll(std::vector<FTransportEvent>& Out) = 0;
	// Puts what was sent since the last poll on the wire now; a transport that delivers at once needs nothing.
	virtual void Flush() {}
	virtual size_t GetMaxUnreliableSize() const = 0;
	virtual size_t GetMaxMessageSize() const = 0;
	// Zeros for a connection that is unknown or already gone.
	virtual FTransportStats GetStats(FConnectionId Connection) const = 0;

	// Diagnostics sink set by the owner; the transport never logs anywhere else.
	std::function<void(const std::string&)> OnLog;

protected:
	void Log(const std::string& Message) const
	{
		if (OnLog)
		{
			OnLog(Message);
		}
	}
};
