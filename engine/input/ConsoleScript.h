#pragma once

#include "engine/core/String.h"

#include <optional>
#include <vector>

class FConsole;

// A console script: console lines run one after another, with "wait <seconds>" lines that hold the rest back for
// that much game time. Blank lines and lines starting with '#' are skipped.
class FConsoleScript
{
public:
	// The whole script or nothing: a malformed wait or an overlong line makes OutError name the line.
	static std::optional<FConsoleScript> Parse(const FString& Text, FString& OutError);
	// Reads and parses the file; failures are logged (FLogContext).
	static std::optional<FConsoleScript> LoadFromFile(const FString& Path);

	// Lets DeltaSeconds of game time pass, then runs every line that is due.
	void Tick(float DeltaSeconds, FConsole& Console);
	bool IsFinished() const { return Next >= Steps.size(); }

	// A wait longer than a day is a mistake in the script, not a plan.
	static constexpr float MaxWaitSeconds = 86400.0f;

private:
	struct FStep
	{
		FString Command; // empty for a wait
		float WaitSeconds = 0.0f;
	};

	std::vector<FStep> Steps;
	size_t Next = 0;
	float WaitLeft = 0.0f;
};
