#pragma once

#include "engine/core/CoreTypes.h"
#include "engine/net/transport/NetBuffer.h"
#include "engine/net/transport/Transport.h"

#include <deque>
#include <utility>
#include <vector>

// Properties of one actor as bits: bit I for property I, the last bit for that one and every one after it.
using FPropertyBits = uint64;
inline constexpr uint32 PropertyBitsCount = 64;

inline FPropertyBits PropertyBit(uint32 Index)
{
	return FPropertyBits{1} << (Index < PropertyBitsCount ? Index : PropertyBitsCount - 1);
}

// Replication records waiting to go in one message of one channel.
struct FReplicationBatch
{
	FNetWriter Writer;
	uint32 Sequence = 0;
	// Where the count of the last record sits when that record is an Updates record; else 0.
	size_t UpdatesCountAt = 0;
	// The actors the message updates and which of their properties.
	std::vector<std::pair<uint32, FPropertyBits>> Carried;
};

// An unreliable message the client has not acknowledged yet.
struct FInFlightMessage
{
	uint32 Sequence = 0;
	double SentAt = 0.0;
	std::vector<std::pair<uint32, FPropertyBits>> Carried;
};

// A message a flush has composed for one client and not yet handed to the transport: the flush composes the
// messages of all its clients before it sends any.
struct FComposedMessage
{
	ENetChannel Channel = ENetChannel::Reliable;
	uint32 Sequence = 0;
	// Its bytes in the outbox, after those of the messages before it.
	uint32 Size = 0;
	std::vector<std::pair<uint32, FPropertyBits>> Carried;
};

// What the server sends one client: every replication message takes the next sequence number; unreliable ones
// are remembered until the client acknowledges them or they count as lost.
struct FReplicationSendState
{
	FReplicationBatch Reliable;
	FReplicationBatch Unreliable;
	uint32 NextSequence = 1;
	std::deque<FInFlightMessage> InFlight;
	// Bytes the client may still be sent now: refilled by its budget each flush, spent by every message (spawns
	// and destroys too, which go whatever is left).
	double Allowance = 0.0;
	// Composed and not yet sent, in order, with their bytes end to end.
	std::vector<FComposedMessage> Outbox;
	std::vector<uint8> OutboxBytes;
};
