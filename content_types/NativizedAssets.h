#pragma once

#include "engine/core/Text.h"
#include "engine/object/ConvertedContentRegistry.h"

// What the module's converted content shares: the table of objects it depends on, and how its defaults are made.
namespace NativizedAssets
{
inline constexpr int32 NumObjectRefs = 8;

// Entry Index of the table; -1, like every index outside the table, gives the empty reference.
FBlueprintDependencyObjectRef GetObjectRef(int16 Index);

// A dependency on table entry Index that must exist before the type that uses it is read.
FBlueprintDependencyData MakeTypeDependency(int16 Index);

// A default text from its NSLOCTEXT literal; an empty text if the literal does not read.
FText TextFromLiteral(const char* Literal);
}
