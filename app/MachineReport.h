#pragma once

#include <set>
#include <string>

class FMachine;

// Tells on the machine's log what a person running the program wants to know: the map it plays, whether it
// listens or is connected, and which players have logged in or left.
class FMachineReport
{
public:
	explicit FMachineReport(FMachine& InMachine) : Machine(InMachine) {}

	// Compares with the last frame and logs what changed.
	void Update();

private:
	void ReportMap();
	void ReportPlayers();

	FMachine& Machine;
	unsigned long long LastWorldSerial = 0;
	bool bLastHadNetDriver = false;
	std::set<std::string> LastPlayers;
};
