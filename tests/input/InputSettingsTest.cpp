/*
 * Checks the reading of key bindings from JSON, from single mappings up to the project's own file.
 * Parse returns nothing and fills an error text when the input is wrong, while LoadFromFile logs
 * the problem and returns usable but empty settings. Tests that expect log output install a log
 * through a scoped context before making the call.
 */
#include "engine/input/InputSettings.h"
#include "engine/core/LogContext.h"
#include "engine/input/Keys.h"

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <string>

using ::testing::HasSubstr;

TEST(InputSettings, ReadsActionsAndAxesWithKeysInTheirEngineSpelling)
{
	FString Error;
	const std::optional<FInputSettings> Settings = FInputSettings::Parse(
		R"({"ActionMappings": [{"Action": "LMB", "Key": "leftmousebutton"}],
		    "AxisMappings": [{"Axis": "MoveForwardCam", "Key": "S", "Scale": -1}, {"Axis": "MouseX", "Key": "MouseX"}]})",
		Error);
	ASSERT_TRUE(Settings) << Error;
	EXPECT_TRUE(Settings->IsActionKey(FName("LMB"), FName("LeftMouseButton")));
	// An assertion, because the lines below index the second mapping and must not run if it is
	// missing.
	ASSERT_EQ(Settings->GetAxisMappings().Num(), 2);
	EXPECT_EQ(Settings->GetAxisMappings()[0].Scale, -1.0f);
	EXPECT_EQ(Settings->GetAxisMappings()[1].Key, FKeys::MouseX());
	// The second axis gives no Scale in the JSON, so it falls back to 1.
	EXPECT_EQ(Settings->GetAxisMappings()[1].Scale, 1.0f);
}

TEST(InputSettings, ABrokenFileGivesNoSettingsAndSaysWhere)
{
	struct FCase
	{
		const char* Json;
		const char* Error;
	};
	// Indices in the messages count from zero: Banana is in the second entry and is reported as
	// ActionMappings[1]. Members that are not expected are errors, so a misspelt "ActionMapping"
	// is reported instead of silently binding nothing. 1e300 fits a double but not a float, and so
	// is not accepted as a finite scale.
	const FCase Cases[] = {
		{"{", ""},
		{"[]", ""},
		{R"({"ActionMappings": {}})", "\"ActionMappings\" must be an array"},
		{R"({"ActionMappings": [1]})", "ActionMappings[0]: must be an object"},
		{R"({"ActionMappings": [{"Action": "", "Key": "M"}]})",
			"ActionMappings[0]: \"Action\" must be a non-empty string"},
		{R"({"ActionMappings": [{"Action": "A", "Key": "M"}, {"Action": "B", "Key": "Banana"}]})",
			"ActionMappings[1]: unknown key \"Banana\""},
		{R"({"ActionMappings": [{"Action": "A", "Key": 5}]})", "\"Key\" must be a string"},
		{R"({"ActionMappings": [{"Action": "A", "Key": "M", "Scale": 1}]})", "unexpected member \"Scale\""},
		{R"({"AxisMappings": [{"Axis": "X", "Key": "W", "Scale": "big"}]})",
			"AxisMappings[0]: \"Scale\" must be a finite number"},
		{R"({"AxisMappings": [{"Axis": "X", "Key": "W", "Scale": 1e300}]})", "\"Scale\" must be a finite number"},
		{R"({"ActionMapping": []})", "unexpected member \"ActionMapping\""},
	};
	for (const FCase& Case : Cases)
	{
		FEngineLog Log("settings");
		// The scope is declared after the log it refers to, so it ends first when the locals are
		// destroyed.
		FScopedLogContext Scope(Log);
		FString Error;
		EXPECT_FALSE(FInputSettings::Parse(Case.Json, Error)) << Case.Json;
		EXPECT_FALSE(Error.IsEmpty()) << Case.Json;
		EXPECT_THAT(Error.ToStdString(), HasSubstr(Case.Error)) << Case.Json;
	}
}

TEST(InputSettings, TooManyMappingsAreRefused)
{
	std::string Json = R"({"ActionMappings": [)";
	// The <= makes the loop run MaxMappings + 1 times, one entry over the limit. The entries are
	// valid by themselves, so the count is the reason for the refusal.
	for (int32 I = 0; I <= FInputSettings::MaxMappings; ++I)
	{
		Json += std::string(I ? "," : "") + R"({"Action": "A", "Key": "M"})";
	}
	Json += "]}";
	FString Error;
	EXPECT_FALSE(FInputSettings::Parse(FString(Json), Error));
	EXPECT_THAT(Error.ToStdString(), HasSubstr("more than"));
}

TEST(InputSettings, AnUnreadableFileIsLoggedAndBindsNothing)
{
	FEngineLog Log("settings");
	FScopedLogContext Scope(Log);
	const auto Settings = FInputSettings::LoadFromFile("/nonexistent/orvalis/Input.json");
	// A failed load still yields an object, so callers can read it without a null check and simply
	// find no bindings.
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->GetActionMappings().Num(), 0);
	EXPECT_TRUE(Log.Contains("no keys are bound"));
}

// The project's own file: every action and axis the game binds has a key, and no key does two jobs.
TEST(ProjectInputSettings, BindEveryInputTheGameUsesWithoutSharingKeys)
{
	FEngineLog Log("project");
	FScopedLogContext Scope(Log);
	const auto Settings = FInputSettings::LoadProjectSettings();
	// LoadProjectSettings has no error result, so the log is the place where a failed load shows.
	// Stopping here avoids a long row of failures below, and the last log line is printed as the
	// cause.
	ASSERT_FALSE(Log.Contains("no keys are bound")) << (Log.GetHistory().empty() ? "" : Log.GetHistory().back());
	std::map<std::string, std::string> ActionKeys;
	// A multiset keeps repeats. Action and axis keys go into the same one, so a key shared between
	// an action and an axis is caught as well.
	std::multiset<std::string> KeyUses;
	for (const FInputActionKeyMapping& Mapping : Settings->GetActionMappings())
	{
		ActionKeys[Mapping.ActionName.ToString().ToStdString()] = Mapping.Key.ToString().ToStdString();
		KeyUses.insert(Mapping.Key.ToString().ToStdString());
	}
	std::map<std::string, float> AxisScales;
	for (const FInputAxisKeyMapping& Mapping : Settings->GetAxisMappings())
	{
		// One axis can have several keys with different scales, so the entry is named by both:
		// "MoveForwardCam/W" holds 1 and "MoveForwardCam/S" holds -1.
		AxisScales[Mapping.AxisName.ToString().ToStdString() + "/" + Mapping.Key.ToString().ToStdString()] =
			Mapping.Scale;
		KeyUses.insert(Mapping.Key.ToString().ToStdString());
	}
	for (const char* Action : {"LMB", "MoveUnit", "NextPhase", "DestroyUnit", "DockToPlanet", "1", "2", "3",
			 "UndockFromPlanet", "ZoomInCam", "ZoomOutCam", "RotateCam"})
	{
		EXPECT_TRUE(ActionKeys.contains(Action)) << Action;
	}
	EXPECT_EQ(ActionKeys["LMB"], "LeftMouseButton");
	EXPECT_EQ(ActionKeys["NextPhase"], "SpaceBar");
	// Indexing a missing entry creates it with scale 0, so an absent binding fails the comparison
	// with 1 or -1 instead of throwing.
	EXPECT_EQ(AxisScales["MouseX/MouseX"], 1.0f);
	EXPECT_EQ(AxisScales["MouseY/MouseY"], 1.0f);
	EXPECT_EQ(AxisScales["MoveForwardCam/W"], 1.0f);
	EXPECT_EQ(AxisScales["MoveForwardCam/S"], -1.0f);
	EXPECT_EQ(AxisScales["MoveRightCam/D"], 1.0f);
	EXPECT_EQ(AxisScales["MoveRightCam/A"], -1.0f);
	for (const std::string& Key : KeyUses)
	{
		// The loop visits a repeated key once per use, so a key bound twice is reported twice.
		EXPECT_EQ(KeyUses.count(Key), 1u) << Key << " is bound more than once";
	}
}
