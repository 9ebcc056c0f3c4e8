#pragma once

#include "engine/core/String.h"

// Where the project's files are. Paths use "/" and directories end with it.
class FPaths
{
public:
	// Resolved once per process from the environment and the executable's place; it never changes afterwards.
	static FString ProjectContentDir();
	// Joins two parts with exactly one "/" between them; an empty part adds nothing.
	static FString Combine(const FString& A, const FString& B);
	template <class... TRest>
	static FString Combine(const FString& A, const FString& B, const TRest&... Rest)
	{
		return Combine(Combine(A, B), Rest...);
	}
	static bool FileExists(const FString& Path);
	static bool DirectoryExists(const FString& Path);
};
