/*
 * Bridges libedit's callbacks to a queue that the frame loop polls. Next feeds waiting characters
 * to libedit, which calls OnLine for a finished line and OnComplete for a completion; both find
 * the editor through Active. Finished lines wait in Lines, and Next hands out one a call. OnLine
 * sets bRestart, which makes Next reinstall the handler before it reads another character.
 */
#include "LineEditor.h"

#include "content/HudText.h"
#include "engine/framework/Machine.h"
#include "engine/input/ConsoleCompletion.h"
#include "engine/input/InputFrame.h"
#include "engine/world/World.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameState.h"
#include "game/Orvalis_PlayerState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>

FLineEditor* FLineEditor::Active = nullptr;

FLineEditor::FLineEditor(FMachine& InMachine) : Machine(InMachine)
{
	Active = this;
	rl_attempted_completion_function = &FLineEditor::OnComplete;
	Prompt = MakePrompt(Machine);
	using_history();
	rl_callback_handler_install(Prompt.c_str(), &FLineEditor::OnLine);
}

FLineEditor::~FLineEditor()
{
	// Removing the handler gives the terminal its normal mode back; the newline keeps later output
	// off the prompt's line.
	rl_callback_handler_remove();
	Active = nullptr;
	std::fputc('\n', stdout);
}

std::string FLineEditor::MakePrompt(FMachine& Machine)
{
	const UWorld* World = Machine.GetWorld();
	const AMousePlayerController* Player =
		World ? Cast<AMousePlayerController>(FindLocalPlayerController(*World)) : nullptr;
	if (!Player || !Player->GameState)
	{
		return "menu> ";
	}
	const int32 Id = Player->MyPlayerState ? Player->MyPlayerState->GetPlayerId() : -1;
	return fmt::format("player {}, round {} {}> ", Id, Player->GameState->CurrentRound,
		HudText::PhaseName(Player->GameState->CurrentPhase));
}

void FLineEditor::UpdatePrompt()
{
	// Only between lines: a new prompt is a new editing session, and what is half typed would be lost.
	const std::string Wanted = MakePrompt(Machine);
	// rl_end is the length of the typed text. After a finished line the session restarts even when
	// the prompt is the same.
	if ((Wanted != Prompt && rl_end == 0) || bRestart)
	{
		// A fresh editing session: libedit leaves the terminal in line mode once a line is done.
		const bool bNewPrompt = Wanted != Prompt;
		Prompt = Wanted;
		bRestart = false;
		rl_callback_handler_remove();
		if (bNewPrompt)
		{
			std::fputs("\r\033[K", stdout);
		}
		rl_callback_handler_install(Prompt.c_str(), &FLineEditor::OnLine);
	}
}

std::optional<std::string> FLineEditor::Next()
{
	if (!bClosed)
	{
		UpdatePrompt();
		// Hang-up and error also count as readable, so that libedit meets the end of input and
		// reports it through OnLine.
		pollfd Poll{STDIN_FILENO, POLLIN, 0};
		// One character a poll, as long as there are any: libedit reads exactly one per call.
		while (!bClosed && poll(&Poll, 1, 0) > 0 && (Poll.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
		{
			rl_callback_read_char();
			if (bRestart)
			{
				UpdatePrompt();
			}
		}
	}
	if (Lines.empty())
	{
		return std::nullopt;
	}
	std::string Line = std::move(Lines.front());
	Lines.pop_front();
	return Line;
}

void FLineEditor::OnLine(char* Line)
{
	if (!Active)
	{
		std::free(Line);
		return;
	}
	if (!Line)
	{
		Active->bClosed = true;
		return;
	}
	// Empty lines stay out of the history but are still queued.
	if (*Line)
	{
		add_history(Line);
	}
	Active->Lines.emplace_back(Line);
	Active->bRestart = true;
	// libedit passes ownership of the line; the queue holds its own copy by now.
	std::free(Line);
}

char** FLineEditor::OnComplete(const char* Text, int Start, int End)
{
	// Stops libedit from falling back to file names when there are no matches.
	rl_attempted_completion_over = 1;
	if (!Active)
	{
		return nullptr;
	}
	Active->Matches =
		CompleteConsoleLine(Active->Machine, std::string_view(rl_line_buffer, static_cast<size_t>(std::max(End, 0))));
	return rl_completion_matches(Text, &FLineEditor::NextMatch);
}

// Called repeatedly until it returns null. State is 0 on the first call, which rewinds Index. Each
// match is duplicated because libedit frees what it gets.
char* FLineEditor::NextMatch(const char* Text, int State)
{
	static size_t Index = 0;
	Index = State == 0 ? 0 : Index;
	if (!Active || Index >= Active->Matches.size())
	{
		return nullptr;
	}
	return strdup(*Active->Matches[Index++]);
}
