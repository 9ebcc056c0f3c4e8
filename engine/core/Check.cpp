/*
 * Prints the failed expression and its place to stderr, then aborts.
 */
#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>

void HandleCheckFailure(const char* Expression, const char* File, int Line)
{
	std::fprintf(stderr, "Assertion failed: %s at %s:%d\n", Expression, File, Line);
	std::abort();
}
