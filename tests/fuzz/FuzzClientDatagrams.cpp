// Whatever a server sends, the client survives it: the client's decoding of a server's messages, down to the
// actors it spawns and the calls it runs.

#include "FuzzSessions.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	setenv("ORVALIS_LOG", "error", 0);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8* Data, size_t Size)
{
	FClientUnderFuzz Client;
	Client.Play(SplitFuzzInput({Data, Size}));
	return 0;
}
