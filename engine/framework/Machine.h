#pragma once

#include "engine/core/Log.h"
#include "engine/math/CrtRandom.h"
#include "engine/object/ObjectStore.h"

#include <string>
#include <unordered_map>

class UClass;
class FName;

// One machine: a host or a client, with its own objects, log and C runtime generator. Several run side by side in
// one process; nothing is shared between them but the immutable type registry.
class FMachine
{
public:
	explicit FMachine(std::string InName);
	FMachine(const FMachine&) = delete;
	FMachine& operator=(const FMachine&) = delete;
	~FMachine();

	const std::string& GetName() const { return Name; }
	FEngineLog& GetLog() { return Log; }
	FCrtRandom& GetRandom() { return Random; }
	FObjectStore& GetObjects() { return Objects; }

	// "PlayerController_3": the class name and a count per class, as the engine names new objects.
	FName MakeUniqueObjectName(const UClass* Class);

private:
	std::string Name;
	FEngineLog Log;
	FCrtRandom Random;
	std::unordered_map<const UClass*, int32> NameCounters;
	// Last, so that objects go before the log they may write to.
	FObjectStore Objects;
};
