#pragma once

#include "engine/core/CoreTypes.h"

#include <string_view>

// Deepest nesting of arrays and objects a JSON document may have. The parser recurses once per level, so this
// bound, checked before parsing, is what keeps a hostile document from exhausting the stack.
inline constexpr int32 MaxJsonNestingDepth = 256;

// The byte offset of the first bracket that opens level MaxDepth + 1, outside strings; npos when none does.
size_t FindExcessiveNesting(std::string_view Text, int32 MaxDepth);
