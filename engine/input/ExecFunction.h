#pragma once

#include "engine/core/String.h"

#include <string_view>

class UFunction;
class UObject;

// The console command of that name (a function flagged FUNC_Exec) on the object's class or its bases, most
// derived first; the name matches case-insensitively. Null when there is none.
UFunction* FindExecFunction(const UObject& Object, const FString& CommandName);

// Fills the function's parameters from the argument text by their reflected types and calls it: int32, float and
// bool take one word each, FName one word, FString one word, or the rest of the line when it is the last
// parameter (so it may be empty). False, with the reason, when an argument is missing, malformed or left over, or
// a parameter has a type the console cannot write.
bool CallExecFunction(UObject& Object, UFunction& Function, std::string_view Arguments, FString& OutError);
