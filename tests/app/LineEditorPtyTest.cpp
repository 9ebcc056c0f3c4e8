// The console at a terminal, as a person types: the program runs on a pseudo-terminal; the arrow brings a line back
// from the history, and tab completes a command name and then a unit name.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A free UDP port, asked of the system.
int FreePort()
{
	const int Socket = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t Size = sizeof(Address);
	bind(Socket, reinterpret_cast<sockaddr*>(&Address), Size);
	getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Size);
	close(Socket);
	return ntohs(Address.sin_port);
}

class FTerminalProgram
{
public:
	explicit FTerminalProgram(int Port)
	{
		winsize Size{40, 160, 0, 0};
		Pid = forkpty(&Master, nullptr, nullptr, &Size);
		if (Pid == 0)
		{
			const std::string PortText = std::to_string(Port);
			execl(ORVALIS_PROGRAM, ORVALIS_PROGRAM, "--host", "--port", PortText.c_str(), "--run-for", "30",
				"--no-timestamps", static_cast<char*>(nullptr));
			_exit(127);
		}
	}
	~FTerminalProgram()
	{
		if (Pid > 0)
		{
			kill(Pid, SIGKILL);
			waitpid(Pid, nullptr, 0);
		}
		if (Master >= 0)
		{
			close(Master);
		}
	}

	// One key at a time, as a person types: libedit takes a key per call, and a burst may outrun a completion.
	void Type(const std::string& Keys)
	{
		for (char Key : Keys)
		{
			ASSERT_EQ(write(Master, &Key, 1), 1);
			WaitFor(std::string(), std::chrono::milliseconds(20));
		}
	}

	// Reads what the terminal shows until Wanted has appeared; bounded, so a fault shows as a failure, not a hang.
	bool WaitFor(const std::string& Wanted, std::chrono::milliseconds Bound = std::chrono::seconds(20))
	{
		const auto Deadline = std::chrono::steady_clock::now() + Bound;
		while (
			(Wanted.empty() || Screen.find(Wanted) == std::string::npos) && std::chrono::steady_clock::now() < Deadline)
		{
			pollfd Poll{Master, POLLIN, 0};
			if (poll(&Poll, 1, 100) > 0)
			{
				char Buffer[4096];
				const ssize_t Count = read(Master, Buffer, sizeof(Buffer));
				if (Count <= 0)
				{
					break;
				}
				Screen.append(Buffer, static_cast<size_t>(Count));
			}
		}
		return !Wanted.empty() && Screen.find(Wanted) != std::string::npos;
	}

	std::string Screen;
	int Master = -1;
	pid_t Pid = -1;
};

TEST(LineEditorPty, HistoryAndTabCompletionOfACommandNameAndAUnitName)
{
	FTerminalProgram Program(FreePort());
	ASSERT_GT(Program.Pid, 0);
	ASSERT_TRUE(Program.WaitFor("round 1 Administration> ")) << Program.Screen;
	// libedit draws only what a completion adds, so what it completed shows in the answer to the line.
	Program.Type("click planet 1\r");
	ASSERT_TRUE(Program.WaitFor("clicked planet 1")) << Program.Screen;
	// The line again, from the history.
	Program.Screen.clear();
	Program.Type("\x1b[A\r");
	ASSERT_TRUE(Program.WaitFor("clicked planet 1")) << Program.Screen;
	Program.Type("cli\tplanet 0\r");
	ASSERT_TRUE(Program.WaitFor("clicked planet 0")) << Program.Screen;
	Program.Type("cli\tunit BP_Hu\t\r");
	EXPECT_TRUE(Program.WaitFor("selected BP_Hunter_0")) << Program.Screen;
	Program.Type("\x04");
	EXPECT_TRUE(Program.WaitFor("stopping after")) << Program.Screen;
}
}
