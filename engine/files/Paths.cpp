/*
 * Finds the project's content directory, joins path parts with single slashes and asks the file
 * system what a path is. The methods are static and share no state; the content directory is kept
 * after its first use.
 */
#include "engine/files/Paths.h"

#include "engine/files/ContentDirResolver.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

FString FPaths::ProjectContentDir()
{
	// A configuration value fixed at first use, the same for every machine of the process.
	static const FString ContentDir =
		ResolveContentDir(std::getenv(ContentDirEnvironmentVariable), RunningExecutableDir());
	return ContentDir;
}

FString FPaths::Combine(const FString& A, const FString& B)
{
	if (A.IsEmpty())
	{
		return B;
	}
	if (B.IsEmpty())
	{
		return A;
	}
	const bool bASlash = A.EndsWith("/");
	const bool bBSlash = B.StartsWith("/");
	// Both sides bring a slash, so B gives up its own: "a/" and "/b" give "a/b".
	if (bASlash && bBSlash)
	{
		return A + B.Mid(1);
	}
	return bASlash || bBSlash ? A + B : A + "/" + B;
}

bool FPaths::FileExists(const FString& Path)
{
	// With an error code, a failed query answers false instead of throwing.
	std::error_code Error;
	return std::filesystem::is_regular_file(Path.ToStdString(), Error);
}

bool FPaths::DirectoryExists(const FString& Path)
{
	std::error_code Error;
	return std::filesystem::is_directory(Path.ToStdString(), Error);
}
