#pragma once

#include "ConsoleInput.h"

#include "engine/core/String.h"

#include <deque>
#include <vector>

class FMachine;

// The console at a terminal: line editing and history by libedit, a prompt with the player's id and phase, and tab
// completion of command names and of their arguments (unit names, planet ids). Characters are taken as they come,
// so the frames never wait for a line. End of input (Ctrl-D on an empty line) ends it.
class FLineEditor final : public IConsoleInput
{
public:
	explicit FLineEditor(FMachine& InMachine);
	~FLineEditor() override;
	FLineEditor(const FLineEditor&) = delete;
	FLineEditor& operator=(const FLineEditor&) = delete;

	std::optional<std::string> Next() override;
	bool IsClosed() const override { return bClosed && Lines.empty(); }

	// "player 1, round 2 Move> ", or "menu> " outside a match.
	static std::string MakePrompt(FMachine& Machine);

private:
	static void OnLine(char* Line);
	static char** OnComplete(const char* Text, int Start, int End);
	static char* NextMatch(const char* Text, int State);
	void UpdatePrompt();

	// libedit's callbacks carry no context: the one editor of the terminal is found here.
	static FLineEditor* Active;

	FMachine& Machine;
	std::deque<std::string> Lines;
	bool bClosed = false;
	bool bRestart = false;
	std::string Prompt;
	std::vector<FString> Matches;
};
