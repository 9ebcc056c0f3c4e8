#pragma once

// A broken invariant of the engine's own code (not bad input): stop with a message rather than run on with bad memory.
[[noreturn]] void HandleCheckFailure(const char* Expression, const char* File, int Line);

#define ENGINE_CHECK(Expression) ((Expression) ? void(0) : HandleCheckFailure(#Expression, __FILE__, __LINE__))
