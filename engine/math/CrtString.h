#pragma once

#include "engine/core/CoreTypes.h"

// C runtime text-to-int: leading blanks, optional sign, digits up to the first other character.
// Saturates at the int32 limits; null or digitless text reads 0.
int32 _wtoi(const TCHAR* Text);
