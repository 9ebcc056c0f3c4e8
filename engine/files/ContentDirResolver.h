#pragma once

#include "engine/core/String.h"

#include <filesystem>

// The environment variable that names the content directory outright.
inline constexpr const char* ContentDirEnvironmentVariable = "ORVALIS_CONTENT_DIR";

// The content directory, ending with "/": Override when given (non-empty); else the nearest "<dir>/Content" walking
// up from StartDir; else "Content/" relative to the working directory. Pure apart from looking at the file system.
FString ResolveContentDir(const char* Override, const std::filesystem::path& StartDir);

// The directory of the running program, or empty when the system does not tell.
std::filesystem::path RunningExecutableDir();
