/*
 * Exercises reading and writing whole files, finding the content directory and joining paths.
 * Tests that touch the disk work below Root, a scratch directory the fixture creates and deletes,
 * and they read the reason for a failure from the fixture's log. A failed load must both return
 * false and empty its output string.
 */
#include "engine/core/LogContext.h"
#include "engine/files/ContentDirResolver.h"
#include "engine/files/FileHelper.h"
#include "engine/files/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// A scratch directory of its own per test, removed afterwards.
class Files : public ::testing::Test
{
protected:
	Files()
	{
		const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
		// The process id and the test name keep parallel runs apart, and removing the directory
		// first clears what an aborted run with the same id may have left.
		Root = fs::temp_directory_path() / ("orvalis-files-" + std::to_string(::getpid()) + "-" + Info->name());
		fs::remove_all(Root);
		fs::create_directories(Root);
		Log.SetPrintVerbosity(ELogVerbosity::Error);
	}
	~Files() override
	{
		std::error_code Ignored;
		// The overload with an error code reports a failed removal through it instead of throwing
		// a filesystem error out of the destructor.
		fs::remove_all(Root, Ignored);
	}

	std::string PathOf(const std::string& Name) const { return (Root / Name).string(); }

	fs::path Root;
	// Scope is built from Log, so Log must be declared first; members are destroyed in reverse
	// order, which ends the scope while the log still exists.
	FEngineLog Log{"files-test"};
	FScopedLogContext Scope{Log};
};

TEST_F(Files, LoadingAFileThatCannotBeReadGivesNothingAndSaysWhy)
{
	const std::string Missing = PathOf("absent.json");
	// The table borrows character pointers from Missing and Root, so both must stay unchanged
	// while the loop runs.
	const char* Cases[][2] = {
		{Missing.c_str(), "No such file"},
		{Root.c_str(), "not a regular file"},
		{"", "no file name"},
		{nullptr, "no file name"},
	};
	for (const auto& [Filename, Reason] : Cases)
	{
		SCOPED_TRACE(Filename ? Filename : "(null)");
		Log.ClearHistory();
		// Starting with text in the string proves that a failed load clears it.
		FString Result("stale");
		EXPECT_FALSE(FFileHelper::LoadFileToString(Result, Filename));
		EXPECT_TRUE(Result.IsEmpty());
		EXPECT_TRUE(Log.Contains(Reason));
	}
}

TEST_F(Files, FilesRoundTripByteForByte)
{
	// NULs, invalid UTF-8 and line endings come back unchanged: decoding is the parser's job.
	const std::string Bytes = std::string("{\"a\":1}\r\n\0\xFF\xC0 end", 16) + std::string(200000, 'x');
	const std::string Path = PathOf("level.json");
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(Bytes), Path.c_str()));
	FString Loaded;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, Path.c_str()));
	EXPECT_EQ(Loaded.ToStdString(), Bytes);

	// Saving nothing over the long file must truncate it, and loading an empty file is a success,
	// unlike loading a missing one.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(), Path.c_str()));
	EXPECT_TRUE(FFileHelper::LoadFileToString(Loaded, Path.c_str()));
	EXPECT_TRUE(Loaded.IsEmpty());
}

TEST_F(Files, FilesOverTheSizeLimitAreRefused)
{
	const std::string AtLimit = PathOf("at-limit.bin");
	const std::string OverLimit = PathOf("over-limit.bin");
	// Sparse files: the size is what counts, not the bytes on disk.
	{
		// Each stream is a temporary that closes at the end of its statement, so the files are
		// closed before they are resized.
		std::ofstream(AtLimit, std::ios::binary).put('a');
		std::ofstream(OverLimit, std::ios::binary).put('a');
	}
	fs::resize_file(AtLimit, FFileHelper::MaxLoadFileSize);
	fs::resize_file(OverLimit, FFileHelper::MaxLoadFileSize + 1);

	FString Result;
	EXPECT_TRUE(FFileHelper::LoadFileToString(Result, AtLimit.c_str()));
	EXPECT_EQ(Result.Len(), FFileHelper::MaxLoadFileSize);
	EXPECT_FALSE(FFileHelper::LoadFileToString(Result, OverLimit.c_str()));
	// Result held the whole file of the previous load, so being empty shows that the refusal
	// cleared it.
	EXPECT_TRUE(Result.IsEmpty());
	EXPECT_TRUE(Log.Contains("over the limit"));
}

TEST_F(Files, SavingWhereNoFileCanBeMadeFails)
{
	const std::string Inside = PathOf("no-such-dir/out.json");
	EXPECT_FALSE(FFileHelper::SaveStringToFile(FString("{}"), Inside.c_str()));
	EXPECT_TRUE(Log.Contains("cannot open"));
}

TEST_F(Files, TheContentDirectoryIsTheNearestContentFolderAboveTheProgram)
{
	const fs::path Program = Root / "build" / "tests" / "bin";
	fs::create_directories(Program);
	// This also requires that no directory above the system's temporary directory contains a
	// Content folder.
	EXPECT_EQ(ResolveContentDir(nullptr, Program), "Content/") << "no Content folder anywhere above";

	fs::create_directories(Root / "Content");
	EXPECT_EQ(ResolveContentDir(nullptr, Program), FString((Root / "Content").string() + "/"));

	fs::create_directories(Root / "build" / "Content");
	EXPECT_EQ(ResolveContentDir(nullptr, Program), FString((Root / "build" / "Content").string() + "/"))
		<< "the nearest one wins";

	// A file named Content is not a directory to read from.
	std::ofstream(Program / "Content").put('x');
	// The search passes over the plain file beside the program and goes on upward to
	// build/Content.
	EXPECT_EQ(ResolveContentDir(nullptr, Program), FString((Root / "build" / "Content").string() + "/"));
}

TEST_F(Files, TheEnvironmentOverridesTheContentDirectory)
{
	fs::create_directories(Root / "Content");
	// The result gains a closing slash only where the given value lacks one, so both spellings
	// agree.
	EXPECT_EQ(ResolveContentDir("/data/orvalis", Root), "/data/orvalis/");
	EXPECT_EQ(ResolveContentDir("/data/orvalis/", Root), "/data/orvalis/");
	EXPECT_EQ(ResolveContentDir("", Root), FString((Root / "Content").string() + "/"))
		<< "an empty value is no override";
}

TEST(Paths, ProjectContentDirEndsWithASlashAndNeverChanges)
{
	const FString ContentDir = FPaths::ProjectContentDir();
	EXPECT_TRUE(ContentDir.EndsWith("/")) << ContentDir;
	EXPECT_EQ(FPaths::ProjectContentDir(), ContentDir);
}

TEST(Paths, CombinePutsExactlyOneSlashBetweenParts)
{
	const char* Cases[][3] = {
		{"Content", "Levels/A.json", "Content/Levels/A.json"},
		{"Content/", "Levels", "Content/Levels"},
		{"Content", "/Levels", "Content/Levels"},
		{"Content/", "/Levels", "Content/Levels"},
		{"", "Levels", "Levels"},
		{"Content/", "", "Content/"},
	};
	for (const auto& [A, B, Expected] : Cases)
	{
		EXPECT_EQ(FPaths::Combine(A, B), Expected) << A << " + " << B;
	}
	// Joining more than two parts follows the same rule at each seam.
	EXPECT_EQ(FPaths::Combine("Content/", "JsonFiles", "Galaxy.json"), "Content/JsonFiles/Galaxy.json");
}
}
