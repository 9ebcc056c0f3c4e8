#include "StdinLines.h"

#include "engine/core/Log.h"
#include "engine/input/Console.h"

#include <poll.h>
#include <unistd.h>

void FStdinLines::ReadAvailable()
{
	// One read at most: what is pending stays below a line and a buffer, however fast the input comes.
	pollfd Poll{Fd, POLLIN, 0};
	if (bClosed || poll(&Poll, 1, 0) <= 0 || (Poll.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
	{
		return;
	}
	char Buffer[4096];
	const ssize_t Count = read(Fd, Buffer, sizeof(Buffer));
	if (Count <= 0)
	{
		bClosed = true;
		return;
	}
	Pending.append(Buffer, static_cast<size_t>(Count));
}

std::optional<std::string> FStdinLines::Next()
{
	if (Pending.find('\n') == std::string::npos)
	{
		ReadAvailable();
	}
	while (true)
	{
		const size_t End = Pending.find('\n');
		if (End == std::string::npos)
		{
			// A line that never ends must not grow without bound: drop it up to its end.
			if (Pending.size() > FConsole::MaxLineLength)
			{
				Log.Warning("standard input: a line longer than {} characters is dropped", FConsole::MaxLineLength);
				Pending.clear();
				bDiscarding = true;
			}
			if (bClosed && !Pending.empty() && !bDiscarding)
			{
				std::string Last = std::move(Pending);
				Pending.clear();
				return Last;
			}
			return std::nullopt;
		}
		std::string Line = Pending.substr(0, End);
		Pending.erase(0, End + 1);
		if (bDiscarding)
		{
			bDiscarding = false;
			continue;
		}
		return Line;
	}
}
