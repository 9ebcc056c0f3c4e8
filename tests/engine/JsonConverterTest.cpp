/*
 * Tests turning JSON text into reflected structs, from accepted and refused documents down to the
 * check on bracket depth. JsonObjectStringToUStruct matches members to properties by exact name,
 * keeps the output's value where a member is missing or null, and either succeeds or leaves the
 * output untouched. FJsonStreamReader may fill a struct straight from the text, and one test holds
 * its result against the route through a parsed FJsonObject. Most checks compare whole structs
 * through their property descriptions and look for a fragment of the log to confirm why a document
 * was refused.
 */
#include "engine/core/LogContext.h"
#include "engine/files/Json.h"
#include "engine/files/JsonNesting.h"
#include "engine/files/JsonObjectConverter.h"
#include "engine/files/JsonStreamReader.h"
#include "engine/object/Enum.h"
#include "engine/object/StructBuilder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Enumerators are written in JSON by name, either bare or qualified as
// EJsonTestClimate::Climate_Arid. Case counts, and a number is not accepted in place of a name.
DECLARE_ENUM(EJsonTestClimate, Climate_Arid, Climate_Temperate, Climate_Frozen)
IMPLEMENT_ENUM(EJsonTestClimate, "/Script/JsonConverterTest")

namespace
{
struct FJsonTestPlanet
{
	DECLARE_STRUCT(FJsonTestPlanet)
	FText IDNumber;
	float LocationX = 0.0f;
	float LocationY = 0.0f;
	float LocationZ = 0.0f;
	FText PlanetType;
	FText AtmosphereType;
	// The default of 1 differs from zero, so a planet that lacks this member can be told from one
	// whose memory was merely cleared.
	float Scale = 1.0f;
	bool operator==(const FJsonTestPlanet&) const = default;
};
IMPLEMENT_STRUCT(FJsonTestPlanet, "/Script/JsonConverterTest")
void FJsonTestPlanet::DescribeStruct(TStructBuilder<FJsonTestPlanet>& Struct)
{
	// These strings are what JSON members are matched against, so changing one changes which
	// documents fill the field, while renaming only the C++ member does not.
	Struct.Property("IDNumber", &FJsonTestPlanet::IDNumber)
		.Property("LocationX", &FJsonTestPlanet::LocationX)
		.Property("LocationY", &FJsonTestPlanet::LocationY)
		.Property("LocationZ", &FJsonTestPlanet::LocationZ)
		.Property("PlanetType", &FJsonTestPlanet::PlanetType)
		.Property("AtmosphereType", &FJsonTestPlanet::AtmosphereType)
		.Property("Scale", &FJsonTestPlanet::Scale);
}

struct FJsonTestHyperroute
{
	DECLARE_STRUCT(FJsonTestHyperroute)
	FText PlanetOne;
	FText PlanetTwo;
	bool operator==(const FJsonTestHyperroute&) const = default;
};
IMPLEMENT_STRUCT(FJsonTestHyperroute, "/Script/JsonConverterTest")
void FJsonTestHyperroute::DescribeStruct(TStructBuilder<FJsonTestHyperroute>& Struct)
{
	Struct.Property("PlanetOne", &FJsonTestHyperroute::PlanetOne)
		.Property("PlanetTwo", &FJsonTestHyperroute::PlanetTwo);
}

// The braced values in the tests rely on the order of these two arrays: planets first, then
// hyperroutes.
struct FJsonTestGalaxy
{
	DECLARE_STRUCT(FJsonTestGalaxy)
	TArray<FJsonTestPlanet> Planets;
	TArray<FJsonTestHyperroute> Hyperroutes;
};
IMPLEMENT_STRUCT(FJsonTestGalaxy, "/Script/JsonConverterTest")
void FJsonTestGalaxy::DescribeStruct(TStructBuilder<FJsonTestGalaxy>& Struct)
{
	Struct.Property("Planets", &FJsonTestGalaxy::Planets).Property("Hyperroutes", &FJsonTestGalaxy::Hyperroutes);
}

// Every other kind of field the converter fills.
struct FJsonTestSettings
{
	DECLARE_STRUCT(FJsonTestSettings)
	bool bEnabled = false;
	// Count, Level, Label and Climate start from values other than zero or empty, which makes an
	// unwanted reset of a field visible.
	int32 Count = 7;
	uint8 Level = 1;
	FString Label = "default";
	FName Tag;
	EJsonTestClimate Climate = EJsonTestClimate::Climate_Temperate;
	FVector Offset;
	FJsonTestHyperroute Route;
	TArray<int32> Numbers;
	FString EditorOnly = "kept";
};
IMPLEMENT_STRUCT(FJsonTestSettings, "/Script/JsonConverterTest")
void FJsonTestSettings::DescribeStruct(TStructBuilder<FJsonTestSettings>& Struct)
{
	// The flags divide the fields for the tests of check and skip flags: EditorOnly alone carries
	// CPF_Transient, the others CPF_Edit.
	Struct.Property("bEnabled", &FJsonTestSettings::bEnabled, CPF_Edit)
		.Property("Count", &FJsonTestSettings::Count, CPF_Edit)
		.Property("Level", &FJsonTestSettings::Level, CPF_Edit)
		.Property("Label", &FJsonTestSettings::Label, CPF_Edit)
		.Property("Tag", &FJsonTestSettings::Tag, CPF_Edit)
		.Property("Climate", &FJsonTestSettings::Climate, CPF_Edit)
		.Property("Offset", &FJsonTestSettings::Offset, CPF_Edit)
		.Property("Route", &FJsonTestSettings::Route, CPF_Edit)
		.Property("Numbers", &FJsonTestSettings::Numbers, CPF_Edit)
		.Property("EditorOnly", &FJsonTestSettings::EditorOnly, CPF_Transient);
}

// The default arguments repeat the struct's own defaults, so Planet("") equals an element read
// from an empty JSON object.
FJsonTestPlanet Planet(const char* Id, float X = 0.0f, float Scale = 1.0f)
{
	FJsonTestPlanet P;
	P.IDNumber = FText::FromString(Id);
	P.LocationX = X;
	P.Scale = Scale;
	return P;
}

FJsonTestHyperroute Route(const char* One, const char* Two)
{
	return FJsonTestHyperroute{FText::FromString(One), FText::FromString(Two)};
}

// Readable form for failure messages: records compare field by field, but gtest would print them as bytes.
std::string Describe(const FJsonTestGalaxy& Galaxy)
{
	std::ostringstream Out;
	for (const FJsonTestPlanet& P : Galaxy.Planets)
	{
		Out << "planet{" << P.IDNumber << " " << P.LocationX << "," << P.LocationY << "," << P.LocationZ << " "
			<< P.PlanetType << " " << P.AtmosphereType << " x" << P.Scale << "} ";
	}
	for (const FJsonTestHyperroute& R : Galaxy.Hyperroutes)
	{
		Out << "route{" << R.PlanetOne << "-" << R.PlanetTwo << "} ";
	}
	return Out.str();
}

// Compares through the property description, so a field that DescribeStruct leaves out would not
// be compared.
bool Identical(const FJsonTestGalaxy& A, const FJsonTestGalaxy& B)
{
	return PropertyTypeOf<FJsonTestGalaxy>()->Identical(&A, &B);
}

// Writes all the openers and then all the closers, so Nested(2, "[", "]") gives "[[]]". A depth of
// zero gives an empty string.
std::string Nested(int32 Depth, const std::string& Open, const std::string& Close)
{
	std::string Out;
	for (int32 I = 0; I < Depth; ++I)
	{
		Out += Open;
	}
	for (int32 I = 0; I < Depth; ++I)
	{
		Out += Close;
	}
	return Out;
}

class JsonConverter : public ::testing::Test
{
protected:
	JsonConverter() { Log.SetPrintVerbosity(ELogVerbosity::Error); }

	// Joins the log history for failure messages, with a placeholder so that an empty history is
	// not mistaken for a missing message.
	std::string LogLines() const
	{
		std::string Out;
		for (const std::string& Line : Log.GetHistory())
		{
			Out += Line + "\n";
		}
		return Out.empty() ? "(no log)" : Out;
	}

	// Must stay ahead of Scope, which is constructed from it and has to be destroyed before it.
	FEngineLog Log{"json-test"};
	FScopedLogContext Scope{Log};
};

struct FGalaxyCase
{
	const char* Name;
	std::string Json;
	FJsonTestGalaxy Expected;
};

TEST_F(JsonConverter, AcceptedDocumentsFillFieldsByNameAndKeepDefaultsForTheRest)
{
	// A null array element still makes an element with defaults, whereas a null array leaves the
	// field alone. When a member repeats, the later array replaces the earlier one whole, so only
	// P2 remains. A number too small for a float, such as 1e-50, becomes zero and is accepted. In
	// the nesting case the root object counts as one level, so MaxJsonNestingDepth - 1 arrays
	// inside it reach the limit exactly.
	const FGalaxyCase Cases[] = {
		{"empty object", "{}", {}},
		{"whitespace around the document", " \n\t{ }\r\n ", {}},
		{"byte order mark", "\xEF\xBB\xBF{}", {}},
		{"full entries",
			R"({"Planets":[{"IDNumber":"P1","LocationX":1.5,"LocationY":-2,"LocationZ":3e2,"PlanetType":"Gas","AtmosphereType":"Thin","Scale":2}],
			   "Hyperroutes":[{"PlanetOne":"P1","PlanetTwo":"P2"}]})",
			[] {
				// Built in a lambda called on the spot, because the planet helper takes only id, X
				// and scale. The number 3e2 in the text becomes 300.
				FJsonTestGalaxy G;
				FJsonTestPlanet P = Planet("P1", 1.5f, 2.0f);
				P.LocationY = -2.0f;
				P.LocationZ = 300.0f;
				P.PlanetType = FText::FromString("Gas");
				P.AtmosphereType = FText::FromString("Thin");
				G.Planets = {P};
				G.Hyperroutes = {Route("P1", "P2")};
				return G;
			}()},
		{"missing members keep defaults", R"({"Planets":[{"IDNumber":"P1"},{}]})",
			FJsonTestGalaxy{{Planet("P1"), Planet("")}, {}}},
		{"null members keep defaults", R"({"Planets":null,"Hyperroutes":[{"PlanetOne":null,"PlanetTwo":"B"},null]})",
			FJsonTestGalaxy{{}, {Route("", "B"), Route("", "")}}},
		{"unknown members at every level",
			R"({"Version":3,"Extra":{"Planets":[{"IDNumber":5}]},"Planets":[{"IDNumber":"P1","Moons":[[1,{"a":null}]],"Scale":4}],
			   "Hyperroutes":[{"PlanetOne":"A","Cost":"high","PlanetTwo":"B"}],"Tail":[]})",
			FJsonTestGalaxy{{Planet("P1", 0.0f, 4.0f)}, {Route("A", "B")}}},
		// Names are exact: a member that differs only in case is an unknown member.
		{"member names are case-sensitive",
			R"({"planets":[{"IDNumber":"x"}],"Planets":[{"idnumber":"y","IDNumber":"P1"}]})",
			FJsonTestGalaxy{{Planet("P1")}, {}}},
		{"a repeated member: the last one counts",
			R"({"Planets":[{"IDNumber":"P1","Scale":2,"Scale":3}],"Planets":[{"IDNumber":"P2"}]})",
			FJsonTestGalaxy{{Planet("P2")}, {}}},
		{"numbers are narrowed to float",
			R"({"Planets":[{"IDNumber":"P","LocationX":0.1,"Scale":3.4e38},{"LocationX":1e-50}]})",
			FJsonTestGalaxy{{Planet("P", 0.1f, 3.4e38f), Planet("", 0.0f)}, {}}},
		{"escaped and multi-byte text", R"({"Hyperroutes":[{"PlanetOne":"Caf\u00e9 \"Q\"","PlanetTwo":"√ ümlaut"}]})",
			FJsonTestGalaxy{{}, {Route("Caf\xC3\xA9 \"Q\"", "\xE2\x88\x9A \xC3\xBCmlaut")}}},
		{"nesting at the depth limit in an unknown member",
			"{\"Deep\":" + Nested(MaxJsonNestingDepth - 1, "[", "]") + "}", {}},
		{"brackets inside strings do not count as nesting",
			R"({"Planets":[{"IDNumber":")" + std::string(1000, '[') + R"(\"{"}]})",
			FJsonTestGalaxy{{Planet((std::string(1000, '[') + "\"{").c_str())}, {}}},
	};
	for (const FGalaxyCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new output for every document, so what the text leaves out shows the struct's defaults
		// and nothing from the case before.
		FJsonTestGalaxy Out;
		EXPECT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(FString(Case.Json), &Out)) << LogLines();
		EXPECT_TRUE(Identical(Out, Case.Expected)) << "got " << Describe(Out) << "\nwanted " << Describe(Case.Expected);
	}
}

struct FRefusedCase
{
	const char* Name;
	std::string Json;
	const char* Reason; // a fragment of the log line
};

TEST_F(JsonConverter, RefusedDocumentsFailWholeAndLeaveTheOutputUntouched)
{
	// The reasons name the place of the fault: a line for broken syntax, a path such as
	// 'Planets[1].IDNumber' for a wrong type. The 100000 open brackets are also an unfinished
	// document, yet the depth is what must be reported. One array more than in the accepted
	// nesting case goes past the limit. The largest float is about 3.4028e38, so -3.5e38 is
	// refused while 3.4e38 was accepted above.
	const FRefusedCase Cases[] = {
		{"empty text", "", "parse"},
		{"array root", R"([{"Planets":[]}])", "root is an array"},
		{"string root", R"("Planets")", "root is a string"},
		{"null root", "null", "root is null"},
		{"truncated document", R"({"Planets":[{"IDNumber":"P1")", "line 1"},
		{"truncated on a later line", "{\n\"Planets\": [\n{\"IDNumber\": \"P1\"},\n", "line 4"},
		{"trailing garbage", R"({"Planets":[]} x)", "parse"},
		{"two documents", "{} {}", "parse"},
		{"comments are not JSON", "{/* c */}", "parse"},
		{"trailing comma", R"({"Planets":[],})", "parse"},
		{"single quotes", "{'Planets':[]}", "parse"},
		{"invalid UTF-8 in a string", "{\"Hyperroutes\":[{\"PlanetOne\":\"\xFF\xFE\"}]}", "UTF-8"},
		{"overlong UTF-8 encoding", "{\"Hyperroutes\":[{\"PlanetOne\":\"\xC0\xAF\"}]}", "UTF-8"},
		{"a number beyond double", R"({"Planets":[{"Scale":1e400}]})", "parse"},
		{"deep array nesting", std::string(100000, '['), "nested deeper"},
		{"deep object nesting inside the root", "{\"a\":" + Nested(100000, "{\"a\":", "}") + "}", "nested deeper"},
		{"one level past the limit", "{\"Deep\":" + Nested(MaxJsonNestingDepth, "[", "]") + "}", "nested deeper"},
		{"text where an array is expected", R"({"Planets":"P1"})", "'Planets': expected an array, found a string"},
		{"object where an array is expected", R"({"Planets":{"IDNumber":"P1"}})", "'Planets': expected an array"},
		{"number where a record is expected", R"({"Planets":[5]})", "'Planets[0]': expected an object, found a number"},
		{"number where text is expected", R"({"Planets":[{"IDNumber":"P1"},{"IDNumber":42}]})",
			"'Planets[1].IDNumber': expected a string"},
		{"text where a number is expected", R"({"Planets":[{"LocationX":"1.5"}]})",
			"'Planets[0].LocationX': expected a number"},
		{"boolean where a number is expected", R"({"Planets":[{"Scale":true}]})", "expected a number, found a boolean"},
		{"array where text is expected", R"({"Hyperroutes":[{"PlanetOne":["A"]}]})",
			"'Hyperroutes[0].PlanetOne': expected a string"},
		{"the bad member after good ones",
			R"({"Planets":[{"IDNumber":"P1"}],"Hyperroutes":[{"PlanetOne":"A"},{"PlanetTwo":{}}]})",
			"'Hyperroutes[1].PlanetTwo'"},
		// Out of float range is a broken file, not infinity.
		{"a number beyond float", R"({"Planets":[{"LocationX":1e39}]})",
			"'Planets[0].LocationX': the number is outside the range of a float"},
		{"a negative number beyond float", R"({"Planets":[{"Scale":-3.5e38}]})", "outside the range of a float"},
		{"the last of repeated members has the wrong type", R"({"Planets":[{"Scale":1,"Scale":"big"}]})",
			"'Planets[0].Scale'"},
	};
	// The output starts with values that no document here contains, so both a partial fill and a
	// reset to defaults would show.
	FJsonTestGalaxy Before;
	Before.Planets = {Planet("Old", 9.0f, 5.0f)};
	Before.Hyperroutes = {Route("X", "Y")};
	for (const FRefusedCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Without clearing, a line logged for an earlier case could satisfy the search for this
		// one's reason.
		Log.ClearHistory();
		FJsonTestGalaxy Out = Before;
		EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(FString(Case.Json), &Out));
		// Several documents have good members ahead of the bad one, so this fails if values are
		// written to the output before the whole document has been accepted.
		EXPECT_TRUE(Identical(Out, Before)) << "changed to " << Describe(Out);
		EXPECT_TRUE(Log.Contains(Case.Reason)) << "log: " << LogLines();
	}
}

TEST_F(JsonConverter, MembersMissingFromTheDocumentKeepWhatTheOutputHeld)
{
	// Planets appears in the document and Hyperroutes does not, so one array is replaced and the
	// other must survive.
	FJsonTestGalaxy Out;
	Out.Planets = {Planet("Old")};
	Out.Hyperroutes = {Route("X", "Y")};
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(FString(R"({"Planets":[{"Scale":2}]})"), &Out));
	// The array is replaced: its elements start from their defaults, not from the old entries.
	EXPECT_TRUE(Identical(Out, FJsonTestGalaxy{{Planet("", 0.0f, 2.0f)}, {Route("X", "Y")}})) << Describe(Out);
}

struct FSettingsCase
{
	std::string Json;
	bool bAccepted;
	const char* Expectation; // the log fragment when refused, what is checked when accepted
};

TEST_F(JsonConverter, OtherFieldKindsAreReadWithRangeAndTypeChecks)
{
	// Whole numbers are judged by value and not by spelling: 3.0 is accepted and 1.5 is not. The
	// int32 limits 2147483647 and -2147483648 pass and one step beyond either fails; for the uint8
	// field 255 passes, while 256 and -1 fail. Unknown components such as W in a vector are
	// ignored, as unknown members are elsewhere. Nothing is converted between kinds, so 1 is no
	// boolean and neither is "true".
	const FSettingsCase Cases[] = {
		{R"({"bEnabled":true,"Count":-12,"Level":255,"Label":"L","Tag":"Dock","Climate":"Climate_Frozen"})", true,
			"scalars"},
		{R"({"Climate":"EJsonTestClimate::Climate_Arid"})", true, "qualified enumerator"},
		{R"({"Count":2147483647})", true, "int32 max"},
		{R"({"Count":-2147483648})", true, "int32 min"},
		{R"({"Count":3.0})", true, "integral fraction"},
		{R"({"Offset":{"X":1,"Z":-2.5,"W":9}})", true, "vector"},
		{R"({"Route":{"PlanetOne":"A","Unknown":1}})", true, "nested record"},
		{R"({"Numbers":[1,null,3]})", true, "array of numbers"},
		{R"({"Count":2147483648})", false, "'Count': expected a whole number"},
		{R"({"Count":-2147483649})", false, "'Count': expected a whole number"},
		{R"({"Count":1.5})", false, "'Count': expected a whole number"},
		{R"({"Count":1e300})", false, "'Count': expected a whole number"},
		{R"({"Count":18446744073709551615})", false, "'Count': expected a whole number"},
		{R"({"Level":256})", false, "'Level': expected a whole number from 0 to 255"},
		{R"({"Level":-1})", false, "'Level'"},
		{R"({"bEnabled":1})", false, "'bEnabled': expected a boolean, found a number"},
		{R"({"bEnabled":"true"})", false, "'bEnabled': expected a boolean, found a string"},
		{R"({"Climate":"Climate_Stormy"})", false,
			"'Climate': 'Climate_Stormy' names no enumerator of EJsonTestClimate"},
		{R"({"Climate":"Other::Climate_Arid"})", false, "names no enumerator"},
		{R"({"Climate":"climate_arid"})", false, "names no enumerator"},
		{R"({"Climate":2})", false, "'Climate': expected a string"},
		{R"({"Offset":[1,2,3]})", false, "'Offset': expected an object"},
		{R"({"Offset":{"Y":"1"}})", false, "'Offset.Y': expected a number"},
		{R"({"Offset":{"X":1e39}})", false, "'Offset.X': the number is outside the range of a float"},
		{R"({"Route":{"PlanetTwo":7}})", false, "'Route.PlanetTwo': expected a string"},
		{R"({"Numbers":[1,2.5]})", false, "'Numbers[1]': expected a whole number"},
		{R"({"Label":null,"Tag":")" + std::string(2000, 'n') + R"("})", false, "'Tag': a name longer than"},
	};
	for (const FSettingsCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Json);
		Log.ClearHistory();
		const FJsonTestSettings Defaults;
		FJsonTestSettings Out;
		const bool bAccepted = FJsonObjectConverter::JsonObjectStringToUStruct(FString(Case.Json), &Out);
		// An assertion and not an expectation: the first wrong verdict ends the test, so later
		// cases are not run.
		ASSERT_EQ(bAccepted, Case.bAccepted) << LogLines();
		if (!bAccepted)
		{
			EXPECT_TRUE(Log.Contains(Case.Expectation)) << LogLines();
			// A refusal must undo or withhold the good parts too: after [1,2.5] the array is still
			// empty, although its first element was valid. For accepted cases only the verdict is
			// checked here; the next test looks at values.
			EXPECT_TRUE(PropertyTypeOf<FJsonTestSettings>()->Identical(&Out, &Defaults));
		}
	}
}

TEST_F(JsonConverter, AcceptedFieldKindsHoldTheDocumentsValues)
{
	FJsonTestSettings Out;
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(
		FString(R"({"bEnabled":true,"Count":-12,"Level":255,"Label":"L","Tag":"Dock","Climate":"Climate_Frozen",
		          "Offset":{"X":1,"Z":-2.5},"Route":{"PlanetTwo":"B"},"Numbers":[4,null,6]})"),
		&Out));
	EXPECT_TRUE(Out.bEnabled);
	EXPECT_EQ(Out.Count, -12);
	EXPECT_EQ(Out.Level, 255);
	EXPECT_EQ(Out.Label, "L");
	EXPECT_EQ(Out.Tag, FName("Dock"));
	EXPECT_EQ(Out.Climate, EJsonTestClimate::Climate_Frozen);
	// Y is absent from the document and keeps the zero that the new struct held.
	EXPECT_EQ(Out.Offset, FVector(1.0f, 0.0f, -2.5f));
	EXPECT_EQ(Out.Route.PlanetTwo.ToString(), "B");
	EXPECT_TRUE(Out.Route.PlanetOne.IsEmpty());
	// The null in the middle keeps its place as a default 0, so the later element does not move
	// down.
	EXPECT_EQ(Out.Numbers, (TArray<int32>{4, 0, 6}));

	// The same output is used again, so Climate changes from Frozen to Arid and Count from -12 to
	// 3.
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(
		FString(R"({"Climate":"EJsonTestClimate::Climate_Arid","Count":3.0})"), &Out));
	EXPECT_EQ(Out.Climate, EJsonTestClimate::Climate_Arid);
	EXPECT_EQ(Out.Count, 3);
}

TEST_F(JsonConverter, CheckAndSkipFlagsChooseWhichFieldsAreFilled)
{
	const FString Json(R"({"Count":1,"EditorOnly":"changed"})");
	FJsonTestSettings Skipped;
	// The last two arguments are the check flags and the skip flags. A check of 0 demands nothing,
	// and the skip flag leaves EditorOnly out, so it stays "kept".
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Json, &Skipped, 0, CPF_Transient));
	EXPECT_EQ(Skipped.Count, 1);
	EXPECT_EQ(Skipped.EditorOnly, "kept");

	FJsonTestSettings Checked;
	// With a check flag given, only fields that carry it are filled. Count has CPF_Edit alone and
	// keeps its default of 7, although the document names it.
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Json, &Checked, CPF_Transient));
	EXPECT_EQ(Checked.Count, 7);
	EXPECT_EQ(Checked.EditorOnly, "changed");

	// A skipped field is not read at all, so its wrong type does not fail the rest.
	FJsonTestSettings Tolerant;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(
		FString(R"({"EditorOnly":5,"Count":2})"), &Tolerant, 0, CPF_Transient));
	EXPECT_EQ(Tolerant.Count, 2);
}

struct FStraightCase
{
	const char* Name;
	std::string Json;
	// False means that TryRead must decline the text, which is not the same as the document being
	// refused.
	bool bStraight; // read without a document
};

// Reading the text straight fills exactly what reading it through the document fills, or leaves it to the document.
TEST_F(JsonConverter, TheStraightReadingAgreesWithTheDocumentOrStepsAside)
{
	// A repeated field makes the straight reading step aside, even when its second value is null
	// and even for a component inside a vector. A repeated unknown member does not, since nothing
	// is stored for it. Wrong types and broken text are declined too, which leaves the error to
	// the route through the document.
	const FStraightCase Cases[] = {
		{"every kind of field",
			R"({"bEnabled":true,"Count":-12,"Level":255,"Label":"L","Tag":"Dock","Climate":"Climate_Frozen",
			   "Offset":{"X":1,"Z":-2.5,"W":[1]},"Route":{"PlanetTwo":"B","Extra":{"a":[{}]}},"Numbers":[4,null,6]})",
			true},
		{"unknown members of every shape", R"({"A":[[{}],{"b":null}],"Label":"x","B":{"Route":{"PlanetOne":5}}})",
			true},
		{"nulls keep what was there", R"({"Label":null,"Route":null,"Numbers":[null],"Offset":{"Y":null}})", true},
		{"a skipped field of the wrong type", R"({"EditorOnly":5,"Count":2})", true},
		{"an unknown member named twice", R"({"Other":1,"Other":"x","Count":3})", true},
		{"nesting at the limit", "{\"Deep\":" + Nested(MaxJsonNestingDepth - 1, "[", "]") + "}", true},
		{"a field named twice", R"({"Count":1,"Count":2})", false},
		{"a field named twice, the last one null", R"({"Label":"x","Label":null})", false},
		{"a record named twice", R"({"Route":{"PlanetOne":"A"},"Route":{"PlanetTwo":"B"}})", false},
		{"a component named twice", R"({"Offset":{"X":1,"X":2}})", false},
		{"a field of the wrong type", R"({"Count":"3"})", false},
		{"a root that is an array", "[]", false},
		{"text that breaks off", R"({"Count":3)", false},
		{"nesting past the limit", "{\"Deep\":" + Nested(MaxJsonNestingDepth, "[", "]") + "}", false},
	};
	const UScriptStruct* Struct = FJsonTestSettings::StaticStruct();
	// Holds values other than the defaults, so the nulls and missing members in the cases show
	// whether both routes keep what was there.
	FJsonTestSettings Before;
	Before.Label = "before";
	Before.Numbers = {9};
	Before.Route.PlanetOne = FText::FromString("old");
	for (const FStraightCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FJsonTestSettings Straight = Before;
		// Straight is compared only if this returns true; the test makes no promise about what the
		// struct holds after a refusal.
		const bool bStraight = FJsonStreamReader(0, CPF_Transient).TryRead(Case.Json, *Struct, &Straight);
		EXPECT_EQ(bStraight, Case.bStraight);
		FJsonTestSettings ThroughDocument = Before;
		TSharedPtr<FJsonObject> Object;
		// The order of the two calls matters: Object starts null and is dereferenced only once
		// Deserialize has succeeded. The flags match those of the straight reading, otherwise
		// EditorOnly would be treated differently and the comparison would mean nothing.
		const bool bDocument = FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Case.Json)), Object) &&
			FJsonObjectConverter::JsonObjectToUStruct(*Object, Struct, &ThroughDocument, 0, CPF_Transient);
		// Only one direction is tested. When the straight reading declines, the document may still
		// be accepted, as with a field named twice, or refused, as with an array at the root.
		if (bStraight)
		{
			EXPECT_TRUE(bDocument) << LogLines();
			EXPECT_TRUE(PropertyTypeOf<FJsonTestSettings>()->Identical(&Straight, &ThroughDocument));
		}
	}
}

TEST_F(JsonConverter, ParsedObjectsConvertAndAnswerTypedQueries)
{
	TSharedPtr<FJsonObject> Object;
	const auto Reader = TJsonReaderFactory<>::Create(
		FString(R"({"Name":"Vega","Mass":5.5,"Moons":3,"Ringed":true,"Core":{"Iron":1},"List":[]})"));
	ASSERT_TRUE(FJsonSerializer::Deserialize(Reader, Object));
	ASSERT_TRUE(Object);
	EXPECT_EQ(Object->NumFields(), 6);
	EXPECT_TRUE(Object->HasField("Name"));
	EXPECT_FALSE(Object->HasField("name"));
	EXPECT_EQ(Object->GetFieldType("List"), EJson::Array);
	// Asking the type of an absent member is allowed and gives None, which tells it apart from a
	// member that exists.
	EXPECT_EQ(Object->GetFieldType("Absent"), EJson::None);

	FString Name;
	double Mass = 0.0;
	int32 Moons = 0;
	int32 NotWhole = -1;
	bool bRinged = false;
	TSharedPtr<FJsonObject> Core;
	EXPECT_TRUE(Object->TryGetStringField("Name", Name));
	EXPECT_EQ(Name, "Vega");
	EXPECT_TRUE(Object->TryGetNumberField("Mass", Mass));
	EXPECT_DOUBLE_EQ(Mass, 5.5);
	EXPECT_TRUE(Object->TryGetNumberField("Moons", Moons));
	EXPECT_EQ(Moons, 3);
	// 5.5 has no whole value, so the int32 query fails and leaves the -1 in place instead of
	// rounding. Read as a double above, the same member succeeds.
	EXPECT_FALSE(Object->TryGetNumberField("Mass", NotWhole));
	EXPECT_EQ(NotWhole, -1);
	// A number is not turned into text on request; the query reports failure.
	EXPECT_FALSE(Object->TryGetStringField("Mass", Name));
	EXPECT_TRUE(Object->TryGetBoolField("Ringed", bRinged));
	EXPECT_TRUE(bRinged);
	ASSERT_TRUE(Object->TryGetObjectField("Core", Core));
	EXPECT_EQ(Core->GetNumberField("Iron"), 1.0);
	// The plain getter has no way to report a missing member and gives an empty string, so callers
	// who must know the difference need the TryGet form.
	EXPECT_EQ(Object->GetStringField("Absent"), "");

	FJsonTestHyperroute Out;
	// The doubled braces make nlohmann::json build an object with one member from the name and
	// value pair, so this conversion starts from an object and involves no text.
	EXPECT_TRUE(
		FJsonObjectConverter::JsonObjectToUStruct(MakeShared<FJsonObject>(nlohmann::json{{"PlanetOne", "A"}}), &Out));
	EXPECT_EQ(Out.PlanetOne.ToString(), "A");
}

TEST_F(JsonConverter, AFailedReadKeepsTheObjectAndTellsWhy)
{
	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	// A second pointer to the same object, so the comparison after the failed read tests identity
	// and not equal contents.
	const TSharedPtr<FJsonObject> Original = Object;
	const auto Reader = TJsonReaderFactory<>::Create(FString("{\"a\":\n  [1, 2,]}"));
	EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Object));
	EXPECT_EQ(Object, Original);
	EXPECT_TRUE(Reader->GetErrorMessage().Contains("line 2")) << Reader->GetErrorMessage();
}

struct FNestingCase
{
	const char* Text;
	// Index of the first opening bracket that goes too deep, counted in bytes from the start of
	// the text.
	size_t Offset; // npos when within the limit of 2
};

TEST(JsonNesting, CountsOnlyBracketsOutsideStrings)
{
	// With a limit of 2, the third bracket of "[[[]]]" is the first one too many, at index 2.
	// Braces and square brackets share one count, so the third brace of the object case is
	// reported at index 10. In the case with four stray closers the depth must not fall below
	// zero: the openers at 4 and 5 use up the limit and the one at 6 exceeds it. Brackets side by
	// side never add up, since each closes before the next opens.
	const FNestingCase Cases[] = {
		{"[[]]", std::string_view::npos},
		{"[[[]]]", 2},
		{"{\"a\":{\"b\":{}}}", 10},
		{"[\"[[[\"]", std::string_view::npos},
		{"[\"\\\"[[[\"]", std::string_view::npos}, // an escaped quote does not end the string
		{"[\"\\\\\",[[]]]", 7},                    // an escaped backslash does
		{"]]]][[[]]]", 6},                         // stray closers do not buy depth
		{"[][][][]", std::string_view::npos},
	};
	for (const FNestingCase& Case : Cases)
	{
		EXPECT_EQ(FindExcessiveNesting(Case.Text, 2), Case.Offset) << Case.Text;
	}
}
}
