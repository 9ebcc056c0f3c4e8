#pragma once

#include "engine/core/CoreTypes.h"

#include <unordered_map>
#include <vector>

class UClass;
class UFunction;

// Remote calls travel by number: a function's id is its place among the remote functions its actor's class can run
// (an override hides what it overrides), sorted by name. Both machines derive the same numbers from their own
// reflection; the server's fingerprint of every class's list, sent at login, tells a client whether they agree.
class FRemoteFunctionTable
{
public:
	// The function a peer named by id on an actor of this class; null for an id the class does not have.
	UFunction* Find(const UClass& Class, uint32 Id);
	// The id of a remote function of the class; false when the class cannot run it remotely.
	bool IdOf(const UClass& Class, const UFunction& Function, uint32& OutId);
	// Stands for every class's list, so that two builds whose numbers differ tell so at login.
	static uint64 Fingerprint();

private:
	struct FClassTable
	{
		std::vector<UFunction*> ById;
		std::unordered_map<const UFunction*, uint32> Ids;
	};

	const FClassTable& TableOf(const UClass& Class);

	std::unordered_map<const UClass*, FClassTable> Tables;
};
