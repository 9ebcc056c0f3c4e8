/*
 * Finds the content directory by walking up the tree, and the program's own directory through
 * Linux's /proc.
 */
#include "engine/files/ContentDirResolver.h"

#include <system_error>

namespace
{
FString WithTrailingSlash(std::string Path)
{
	if (Path.empty() || Path.back() != '/')
	{
		Path += '/';
	}
	return FString(std::move(Path));
}
}

FString ResolveContentDir(const char* Override, const std::filesystem::path& StartDir)
{
	if (Override && *Override)
	{
		// An override is taken without checking that it exists.
		return WithTrailingSlash(Override);
	}
	std::error_code Error;
	for (std::filesystem::path Dir = StartDir; !Dir.empty(); Dir = Dir.parent_path())
	{
		const std::filesystem::path Candidate = Dir / "Content";
		// The error_code overload makes an unreadable directory count as absent instead of
		// throwing.
		if (std::filesystem::is_directory(Candidate, Error))
		{
			return WithTrailingSlash(Candidate.string());
		}
		// The root is its own parent, so the loop would never end here.
		if (Dir == Dir.parent_path())
		{
			break;
		}
	}
	return FString("Content/");
}

std::filesystem::path RunningExecutableDir()
{
	std::error_code Error;
	const std::filesystem::path Executable = std::filesystem::read_symlink("/proc/self/exe", Error);
	return Error ? std::filesystem::path() : Executable.parent_path();
}
