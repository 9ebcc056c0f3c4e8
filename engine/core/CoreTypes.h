#pragma once

#include <cstddef>
#include <cstdint>

// The engine's fixed-width names, so game code reads as it would on the original platform.
using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using TCHAR = char;

// Text literals are narrow UTF-8 here; the macro keeps the original spelling valid.
#define TEXT(x) x

constexpr int32 INDEX_NONE = -1;
