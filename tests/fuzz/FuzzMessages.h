#pragma once

// A fuzz input is a conversation: messages as one peer sends them, each followed by a number of frames of the
// receiving machine. Each message is framed as
//   Flags UInt8 (bit 0: unreliable), Frames UInt8, Length UInt24 (little-endian), then Length bytes;
// a message cut short by the end of the input is taken as far as it goes.

#include "engine/core/CoreTypes.h"
#include "engine/net/transport/Transport.h"

#include <span>
#include <vector>

struct FFuzzMessage
{
	ENetChannel Channel = ENetChannel::Reliable;
	int32 FramesAfter = 0;
	std::span<const uint8> Bytes;
};

std::vector<FFuzzMessage> SplitFuzzInput(std::span<const uint8> Input);
void AppendFuzzMessage(std::vector<uint8>& Out, ENetChannel Channel, int32 FramesAfter, std::span<const uint8> Bytes);
