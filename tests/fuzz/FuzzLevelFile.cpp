// Whatever the level file holds, the host starts: reading the file, the JSON, the conversion into the level's
// records and the level generation from them.

#include "FuzzSessions.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	setenv("ORVALIS_LOG", "error", 0);
	// One content directory per process: parallel fuzzing jobs must not share the file.
	static const std::filesystem::path Dir =
		std::filesystem::temp_directory_path() / ("orvalis-fuzz-level-" + std::to_string(getpid()));
	FLevelUnderFuzz::UseContentDir(Dir);
	std::atexit([] {
		std::error_code Error;
		std::filesystem::remove_all(Dir, Error);
	});
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8* Data, size_t Size)
{
	FLevelUnderFuzz::Play({Data, Size});
	return 0;
}
