#pragma once

#include "engine/core/CoreTypes.h"

#include <string_view>

class UScriptStruct;

// Fills a reflected record straight from JSON text as the parser reads it, with no document built in between: a
// level file of thousands of planets would otherwise become a tree of as many maps, built and freed again.
// It takes only the way where every step is certain: any text it does not fill whole it refuses, and the caller then
// reads the text through the document (FJsonSerializer, FJsonPropertyReader), which applies the same rules and says
// what is wrong and where. Besides every fault, a member named twice in one object is refused: the last one counts,
// which only the whole object can tell.
class FJsonStreamReader
{
public:
	// Only fields with any of CheckFlags (when non-zero) and none of SkipFlags are filled, at every level.
	FJsonStreamReader(int64 InCheckFlags, int64 InSkipFlags) : CheckFlags(InCheckFlags), SkipFlags(InSkipFlags) {}

	// True when Text is one JSON object whose members all fit Struct's fields. On false Record may be filled in part.
	bool TryRead(std::string_view Text, const UScriptStruct& Struct, void* Record) const;

private:
	int64 CheckFlags;
	int64 SkipFlags;
};
