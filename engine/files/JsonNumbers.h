#pragma once

#include "engine/core/CoreTypes.h"

#include <nlohmann/json.hpp>

// Narrowing of JSON numbers into the engine's field types. Each returns false, leaving Out alone, when the value is
// not a number or does not fit.

// An integral value within [Min, Max]; 3.0 counts as integral, 3.5 does not.
bool JsonNumberToInteger(const nlohmann::json& Value, int64 Min, int64 Max, int64& Out);
// A finite value that stays finite as a 32-bit float (precision is lost, range is not).
bool JsonNumberToFloat(const nlohmann::json& Value, float& Out);
bool JsonNumberToDouble(const nlohmann::json& Value, double& Out);
