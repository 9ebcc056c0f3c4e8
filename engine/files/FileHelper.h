#pragma once

#include "engine/core/String.h"

// Whole-file reads and writes. Failures are reported to the running machine's log (FLogContext).
struct FFileHelper
{
	// Content files are small (levels, tables); anything bigger is a wrong path or a broken file, and reading it
	// whole would let one file take arbitrary memory.
	static constexpr int64 MaxLoadFileSize = 16 * 1024 * 1024;

	// The file's bytes as they are (no decoding: invalid UTF-8 is left for the parser to refuse). On any failure
	// Result is empty and the reason is logged.
	static bool LoadFileToString(FString& Result, const TCHAR* Filename);
	static bool SaveStringToFile(const FString& String, const TCHAR* Filename);
};
