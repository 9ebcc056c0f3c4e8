/*
 * Splits reliable messages too big for the transport into fragments and joins them again at the
 * receiving end. Send passes on what fits as it is; SendFragments labels each piece with its byte
 * offset, and FFragmentAssembler takes the pieces strictly in that order, so the two rely on the
 * reliable channel keeping order.
 */
#include "engine/net/MessageChannel.h"

#include "engine/core/Log.h"

#include <algorithm>

FMessageChannel::FMessageChannel(std::unique_ptr<INetTransport> InTransport, FEngineLog& InLog)
	: Transport(std::move(InTransport))
	, Log(InLog)
{
	// The callback holds this, so the channel has to stay at one address while its transport
	// lives.
	Transport->OnLog = [this](const std::string& Line) { Log.Warning("transport: {}", Line); };
}

bool FMessageChannel::Send(FConnectionId To, ENetChannel Channel, std::span<const uint8> Message)
{
	if (Channel == ENetChannel::Unreliable && Message.size() > Transport->GetMaxUnreliableSize())
	{
		Log.Warning("an unreliable message of {} bytes exceeds the datagram limit of {}; not sent", Message.size(),
			Transport->GetMaxUnreliableSize());
		return false;
	}
	if (Channel == ENetChannel::Reliable && Message.size() > Transport->GetMaxMessageSize())
	{
		return SendFragments(To, Message);
	}
	return Transport->Send(To, Channel, Message);
}

bool FMessageChannel::SendFragments(FConnectionId To, std::span<const uint8> Message)
{
	if (Message.size() > NetProtocol::MaxReassembledSize)
	{
		Log.Error("a message of {} bytes exceeds the largest a peer accepts ({}); not sent", Message.size(),
			NetProtocol::MaxReassembledSize);
		return false;
	}
	// Room for the kind byte and two packed integers of at most five bytes each.
	const size_t ChunkSize = Transport->GetMaxMessageSize() - 11;
	// With a limit of 1011 bytes a chunk holds 1000, so 2500 bytes go out at offsets 0, 1000 and
	// 2000, the last with 500.
	for (size_t Offset = 0; Offset < Message.size(); Offset += ChunkSize)
	{
		Scratch.Reset();
		NetProtocol::WriteFragment(Scratch, static_cast<uint32>(Message.size()), static_cast<uint32>(Offset),
			Message.subspan(Offset, std::min(ChunkSize, Message.size() - Offset)));
		if (!Transport->Send(To, ENetChannel::Reliable, Scratch.GetData()))
		{
			return false;
		}
	}
	return true;
}

FFragmentAssembler::EResult FFragmentAssembler::Accept(FNetReader& Reader)
{
	if (bComplete)
	{
		Joined.clear();
		ExpectedSize = 0;
		bComplete = false;
	}
	NetProtocol::FFragment Fragment;
	const bool bStartsNew = Joined.empty();
	// A gap, a repeat or a changed total size discards what was joined so far; the next fragment
	// must then start at offset 0.
	if (!NetProtocol::ReadFragment(Reader, Fragment) || Fragment.Offset != Joined.size() ||
		(bStartsNew ? Fragment.Offset != 0 : Fragment.TotalSize != ExpectedSize))
	{
		Joined.clear();
		ExpectedSize = 0;
		return EResult::Malformed;
	}
	ExpectedSize = Fragment.TotalSize;
	Joined.insert(Joined.end(), Fragment.Bytes.begin(), Fragment.Bytes.end());
	if (Joined.size() < ExpectedSize)
	{
		return EResult::Incomplete;
	}
	bComplete = true;
	return EResult::Complete;
}
