/*
 * Turns a flat byte string into framed messages and back, so fuzz inputs and written seeds share
 * one layout.
 */
#include "FuzzMessages.h"

#include <algorithm>

namespace
{
constexpr size_t HeaderSize = 5;
constexpr uint8 UnreliableFlag = 1;
}

std::vector<FFuzzMessage> SplitFuzzInput(std::span<const uint8> Input)
{
	std::vector<FFuzzMessage> Messages;
	// A tail shorter than a header is ignored. Each pass consumes at least five bytes, so the loop
	// ends.
	while (Input.size() >= HeaderSize)
	{
		FFuzzMessage Message;
		Message.Channel = (Input[0] & UnreliableFlag) ? ENetChannel::Unreliable : ENetChannel::Reliable;
		Message.FramesAfter = Input[1];
		const size_t Length = size_t(Input[2]) | size_t(Input[3]) << 8 | size_t(Input[4]) << 16;
		Input = Input.subspan(HeaderSize);
		// A view, not a copy: the input buffer must outlive the returned messages.
		Message.Bytes = Input.first(std::min(Length, Input.size()));
		Input = Input.subspan(Message.Bytes.size());
		Messages.push_back(Message);
	}
	return Messages;
}

void AppendFuzzMessage(std::vector<uint8>& Out, ENetChannel Channel, int32 FramesAfter, std::span<const uint8> Bytes)
{
	const size_t Length = Bytes.size();
	Out.push_back(Channel == ENetChannel::Unreliable ? UnreliableFlag : 0);
	Out.push_back(uint8(std::clamp(FramesAfter, 0, 255)));
	// Low byte first: 300 bytes are written as 44, 1, 0.
	Out.push_back(uint8(Length));
	Out.push_back(uint8(Length >> 8));
	Out.push_back(uint8(Length >> 16));
	Out.insert(Out.end(), Bytes.begin(), Bytes.end());
}
