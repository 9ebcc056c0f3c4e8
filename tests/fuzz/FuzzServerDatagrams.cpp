// Whatever a client sends, the host survives it: the server's decoding of a client's messages, down to the game's
// remote calls.

#include "FuzzSessions.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	setenv("ORVALIS_LOG", "error", 0);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8* Data, size_t Size)
{
	FServerUnderFuzz Server;
	Server.Play(SplitFuzzInput({Data, Size}));
	return 0;
}
