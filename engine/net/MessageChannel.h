#pragma once

#include "engine/net/NetProtocol.h"
#include "engine/net/transport/Transport.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class FEngineLog;

// Sends whole messages over a transport: a reliable message over the transport's limit goes as fragments, an
// unreliable one over the datagram limit is refused (it would be cut by the network anyway).
class FMessageChannel
{
public:
	FMessageChannel(std::unique_ptr<INetTransport> InTransport, FEngineLog& InLog);

	INetTransport& GetTransport() { return *Transport; }
	// False, with a log line, when the message cannot go.
	bool Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Message);
	size_t GetMaxMessageSize() const { return Transport->GetMaxMessageSize(); }
	size_t GetMaxUnreliableSize() const { return Transport->GetMaxUnreliableSize(); }

private:
	bool SendFragments(FConnectionId To, std::span<const uint8> Message);

	std::unique_ptr<INetTransport> Transport;
	FEngineLog& Log;
	FNetWriter Scratch;
};

// Joins the fragments of one connection back into messages.
class FFragmentAssembler
{
public:
	enum class EResult : uint8
	{
		Incomplete,
		Complete,
		Malformed
	};

	// Reads the body of a Fragment message. On Complete, GetMessage() holds the joined message until the next call.
	EResult Accept(FNetReader& Reader);
	std::span<const uint8> GetMessage() const { return Joined; }
	// Forgets a message half joined.
	void Reset()
	{
		Joined.clear();
		ExpectedSize = 0;
		bComplete = false;
	}

private:
	std::vector<uint8> Joined;
	uint32 ExpectedSize = 0;
	bool bComplete = false;
};
