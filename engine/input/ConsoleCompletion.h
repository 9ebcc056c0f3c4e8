#pragma once

#include "engine/core/String.h"

#include <string_view>
#include <vector>

class FMachine;

// What the console's line editor offers for the word under the cursor: command names for the first word, then
// what the command itself suggests for its arguments (unit names, planet ids), each beginning with what is typed
// so far (case-insensitively), sorted and without repeats.
std::vector<FString> CompleteConsoleLine(FMachine& Machine, std::string_view LineBeforeCursor);
