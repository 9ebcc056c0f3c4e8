/*
 * Prints collected description errors to stderr before aborting, and derives the names classes
 * register under.
 */
#include "engine/object/ClassBuilder.h"

#include <cstdio>
#include <cstdlib>

void FailClassDescription(const FString& ClassName, const std::vector<std::string>& Errors)
{
	std::fprintf(stderr, "The reflection of %s is broken:\n", *ClassName);
	for (const std::string& Error : Errors)
	{
		std::fprintf(stderr, "  %s\n", Error.c_str());
	}
	std::abort();
}

FString StripPrefixLetter(const char* CppName)
{
	const FString Name(CppName);
	// A one-letter name stays whole, since stripping it would leave nothing.
	return Name.Len() > 1 ? Name.Mid(1) : Name;
}
