#pragma once

#include "engine/core/Array.h"
#include "engine/core/Name.h"
#include "engine/core/String.h"

#include <memory>
#include <optional>

struct FInputActionKeyMapping
{
	FName ActionName;
	FName Key;
};

struct FInputAxisKeyMapping
{
	FName AxisName;
	FName Key;
	float Scale = 1.0f;
};

// The project's key bindings: which keys raise which named actions, and which keys drive which named axes with
// what scale. Immutable once read; the player inputs of a machine share one.
class FInputSettings
{
public:
	// Reads Config/Input.json of the content directory. A missing or broken file is logged and gives no bindings.
	static std::shared_ptr<const FInputSettings> LoadProjectSettings();
	static std::shared_ptr<const FInputSettings> LoadFromFile(const FString& Path);
	// The whole text or nothing: on any fault OutError says what and where, and no settings are returned.
	static std::optional<FInputSettings> Parse(const FString& JsonText, FString& OutError);

	bool IsActionKey(FName ActionName, FName Key) const;
	const TArray<FInputActionKeyMapping>& GetActionMappings() const { return ActionMappings; }
	const TArray<FInputAxisKeyMapping>& GetAxisMappings() const { return AxisMappings; }

	void AddActionMapping(FName ActionName, FName Key) { ActionMappings.Add(FInputActionKeyMapping{ActionName, Key}); }
	void AddAxisMapping(FName AxisName, FName Key, float Scale)
	{
		AxisMappings.Add(FInputAxisKeyMapping{AxisName, Key, Scale});
	}

	// A hostile file cannot make the tables arbitrarily long.
	static constexpr int32 MaxMappings = 1024;

private:
	TArray<FInputActionKeyMapping> ActionMappings;
	TArray<FInputAxisKeyMapping> AxisMappings;
};
