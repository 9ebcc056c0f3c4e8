#pragma once

#include <unordered_map>
#include <vector>

class AActor;
class FEngineLog;
class FProperty;
class UClass;

// The replicated properties of each class, as its GetLifetimeReplicatedProps lists them (the base's first); asked
// once per class. A property's index in this list is its number on the wire.
class FReplicationLayouts
{
public:
	explicit FReplicationLayouts(FEngineLog& InLog) : Log(InLog) {}

	const std::vector<const FProperty*>& Get(const AActor& Actor);

private:
	FEngineLog& Log;
	std::unordered_map<const UClass*, std::vector<const FProperty*>> Layouts;
};
