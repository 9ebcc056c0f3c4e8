#pragma once

#include <optional>
#include <string>

// Where the program's console lines come from, read without ever blocking the frame loop.
class IConsoleInput
{
public:
	virtual ~IConsoleInput() = default;
	// The next complete line, if one has arrived.
	virtual std::optional<std::string> Next() = 0;
	// The input has ended and every line of it has been taken.
	virtual bool IsClosed() const = 0;
};
