#pragma once

#include "engine/core/String.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class UClass;
class UWorld;

// A map is content: its path, the game mode it is played with, and what its level does at begin-play.
struct FMapDefinition
{
	FString PackagePath; // "/Game/Maps/LevelGeneration"
	UClass* GameModeClass = nullptr;
	std::function<void(UWorld&)> LevelBeginPlay;

	// "LevelGeneration"
	FString GetShortName() const;
};

// Every map of the program's content, registered at load and read-only afterwards.
class FMapRegistry
{
public:
	static FMapRegistry& Get();
	void Register(FMapDefinition Map);
	// By path ("/Game/Maps/LevelGeneration") or short name ("LevelGeneration").
	std::optional<FMapDefinition> Find(const FString& PathOrName) const;

private:
	mutable std::mutex Lock;
	std::vector<FMapDefinition> Maps;
};

// A travel address: "/Game/Maps/LevelGeneration?listen" or "127.0.0.1:7777?listen".
struct FURL
{
	FString Host;
	int32 Port = 0; // 0: the default
	FString Map;
	std::vector<FString> Options;

	static FURL Parse(const FString& Text);
	bool HasOption(const FString& Option) const;
	bool IsMapAddress() const { return !Map.IsEmpty(); }
};
