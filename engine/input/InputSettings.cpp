/*
 * Loads the key bindings from JSON and answers lookups on them. Loading ends in a non-null object
 * either way: an unreadable or malformed file is logged and replaced by an empty set, so callers
 * need no null check.
 */
#include "engine/input/InputSettings.h"

#include "engine/core/LogContext.h"
#include "engine/files/FileHelper.h"
#include "engine/files/Paths.h"

std::shared_ptr<const FInputSettings> FInputSettings::LoadProjectSettings()
{
	return LoadFromFile(FPaths::Combine(FPaths::ProjectContentDir(), "Config/Input.json"));
}

std::shared_ptr<const FInputSettings> FInputSettings::LoadFromFile(const FString& Path)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		FLogContext::Current().Error("input settings {} could not be read; no keys are bound", Path);
		return std::make_shared<const FInputSettings>();
	}
	FString Error;
	std::optional<FInputSettings> Settings = Parse(Text, Error);
	if (!Settings)
	{
		FLogContext::Current().Error("input settings {} are broken ({}); no keys are bound", Path, Error);
		return std::make_shared<const FInputSettings>();
	}
	return std::make_shared<const FInputSettings>(std::move(*Settings));
}

// Both names must match in the same entry, since an action may be listed with several keys and a
// key with several actions.
bool FInputSettings::IsActionKey(FName ActionName, FName Key) const
{
	for (const FInputActionKeyMapping& Mapping : ActionMappings)
	{
		if (Mapping.ActionName == ActionName && Mapping.Key == Key)
		{
			return true;
		}
	}
	return false;
}
