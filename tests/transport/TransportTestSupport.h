#pragma once

#include "engine/net/transport/Transport.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace TransportTest
{
inline std::vector<uint8> Bytes(std::string_view Text)
{
	return {Text.begin(), Text.end()};
}

inline std::string Text(const std::vector<uint8>& Data)
{
	return {Data.begin(), Data.end()};
}

inline size_t CountOf(const std::vector<FTransportEvent>& Events, FTransportEvent::EType Type)
{
	return static_cast<size_t>(std::count_if(
		Events.begin(), Events.end(), [Type](const FTransportEvent& Event) { return Event.Type == Type; }));
}

// Payloads received on one channel, in arrival order.
inline std::vector<std::string> Received(const std::vector<FTransportEvent>& Events, ENetChannel Channel)
{
	std::vector<std::string> Out;
	for (const FTransportEvent& Event : Events)
	{
		if (Event.Type == FTransportEvent::EType::Received && Event.Channel == Channel)
		{
			Out.push_back(Text(Event.Data));
		}
	}
	return Out;
}

// Collects a transport's diagnostics so a test can see that a refusal was explained.
struct FLogCapture
{
	std::vector<std::string> Lines;

	void Attach(INetTransport& Transport)
	{
		Transport.OnLog = [this](const std::string& Line) { Lines.push_back(Line); };
	}
};
} // namespace TransportTest
