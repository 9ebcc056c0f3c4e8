#pragma once

// Message size limits every transport honours, so code tested in-process behaves the same on
// the real network. Kept apart from Transport.h so ENet's headers can see them: ENet declares
// its own ENetChannel, which clashes with ours.

#include <cstddef>

namespace NetTransportLimits
{
// Largest reliable message. Game messages are small; this bounds what a peer can make us buffer.
inline constexpr size_t MaxMessageSize = 64 * 1024;
// Largest unreliable message that fits one datagram at the default MTU without fragmentation
// (1400 bytes MTU minus the ENet protocol header and fragment command header).
inline constexpr size_t MaxUnreliableSize = 1400 - 4 - 24;
} // namespace NetTransportLimits
