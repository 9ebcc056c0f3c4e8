/*
 * Loads and saves whole files through C streams, with a unique_ptr closing the stream on early
 * returns. A load clears the result first, checks the open file's kind and size, reads it in
 * bounded chunks, and fills the result only once everything has succeeded. Failures are logged and
 * returned as false.
 */
#include "engine/files/FileHelper.h"

#include "engine/core/LogContext.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace
{
struct FFileCloser
{
	void operator()(std::FILE* File) const { std::fclose(File); }
};
using FFilePtr = std::unique_ptr<std::FILE, FFileCloser>;

std::string ErrnoMessage()
{
	// errno must be read before another library call can overwrite it.
	return std::error_code(errno, std::generic_category()).message();
}

// Reads at most Limit + 1 bytes, so that a file that grew after it was measured is still caught as too big.
bool ReadBounded(std::FILE* File, int64 Limit, std::string& Out)
{
	char Chunk[64 * 1024];
	while (true)
	{
		const size_t Read = std::fread(Chunk, 1, sizeof(Chunk), File);
		Out.append(Chunk, Read);
		// Tested after each 64 KiB chunk, so Out can pass Limit by at most one chunk before the
		// read is refused.
		if (static_cast<int64>(Out.size()) > Limit)
		{
			return false;
		}
		// A short read means the end of the file or an error; the caller tells them apart with
		// ferror.
		if (Read < sizeof(Chunk))
		{
			return true;
		}
	}
}
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename)
{
	Result.Empty();
	FEngineLog& Log = FLogContext::Current();
	// Also on failure: whoever parses the empty result then names the file that was not there.
	Log.NoteFileRead(Filename ? Filename : "", std::string());
	if (!Filename || !*Filename)
	{
		Log.Warning("LoadFileToString: no file name given");
		return false;
	}
	FFilePtr File(std::fopen(Filename, "rb"));
	if (!File)
	{
		Log.Warning("LoadFileToString: cannot open '{}': {}", Filename, ErrnoMessage());
		return false;
	}
	struct stat Info
	{
	};
	// Asks about the open stream, not the path, so the file measured is the one that gets read. On
	// Linux a directory can be opened for reading, and this turns it away.
	if (fstat(fileno(File.get()), &Info) != 0 || !S_ISREG(Info.st_mode))
	{
		Log.Warning("LoadFileToString: '{}' is not a regular file", Filename);
		return false;
	}
	if (Info.st_size > MaxLoadFileSize)
	{
		Log.Warning("LoadFileToString: '{}' is {} bytes, over the limit of {}", Filename,
			static_cast<int64>(Info.st_size), MaxLoadFileSize);
		return false;
	}
	std::string Bytes;
	Bytes.reserve(static_cast<size_t>(Info.st_size));
	if (!ReadBounded(File.get(), MaxLoadFileSize, Bytes))
	{
		Log.Warning(
			"LoadFileToString: '{}' grew over the limit of {} bytes while being read", Filename, MaxLoadFileSize);
		return false;
	}
	if (std::ferror(File.get()))
	{
		Log.Warning("LoadFileToString: reading '{}' failed: {}", Filename, ErrnoMessage());
		return false;
	}
	// Notes the file again, now with its contents. This must come before the move below, which
	// empties Bytes.
	Log.NoteFileRead(Filename, Bytes);
	Result = FString(std::move(Bytes));
	return true;
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename)
{
	FEngineLog& Log = FLogContext::Current();
	if (!Filename || !*Filename)
	{
		Log.Warning("SaveStringToFile: no file name given");
		return false;
	}
	// Opening with "wb" truncates the file at once, so a write that fails later does not bring the
	// old contents back.
	FFilePtr File(std::fopen(Filename, "wb"));
	if (!File)
	{
		Log.Warning("SaveStringToFile: cannot open '{}': {}", Filename, ErrnoMessage());
		return false;
	}
	const std::string& Bytes = String.ToStdString();
	const bool bWritten = std::fwrite(Bytes.data(), 1, Bytes.size(), File.get()) == Bytes.size();
	// Buffered bytes may reach the disk only on closing, so a full disk can first show here.
	// release() gives up ownership so that the stream is not closed twice.
	const bool bClosed = std::fclose(File.release()) == 0;
	if (!bWritten || !bClosed)
	{
		Log.Warning("SaveStringToFile: writing '{}' failed: {}", Filename, ErrnoMessage());
		return false;
	}
	return true;
}
