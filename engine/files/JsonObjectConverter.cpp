#include "engine/files/JsonObjectConverter.h"

#include "engine/core/LogContext.h"
#include "engine/files/JsonPropertyReader.h"
#include "engine/files/JsonStreamReader.h"
#include "engine/object/Struct.h"

namespace
{
// Origin names the file the JSON came from, when it is known, for the reports.
bool FillRecord(const FJsonObject& JsonObject, const UScriptStruct* Struct, void* OutStruct, int64 CheckFlags,
	int64 SkipFlags, const std::string& Origin)
{
	FEngineLog& Log = FLogContext::Current();
	if (!Struct || !OutStruct || !Struct->New || !Struct->CopyValue)
	{
		Log.Warning("JsonObjectToUStruct{}: no record to fill", Origin);
		return false;
	}
	// Filled on a copy and committed at the end, so that a failure half-way leaves the caller's record untouched.
	const std::shared_ptr<void> Scratch = Struct->New();
	Struct->CopyValue(Scratch.get(), OutStruct);
	FJsonPropertyReader Reader(CheckFlags, SkipFlags);
	if (!Reader.ReadRecord(JsonObject.GetJson(), *Struct, Scratch.get(), FJsonPath{}))
	{
		Log.Warning(
			"JsonObjectToUStruct{}: cannot fill {}: {}; left unchanged", Origin, Struct->GetName(), Reader.GetError());
		return false;
	}
	Struct->CopyValue(OutStruct, Scratch.get());
	return true;
}

// The quick way, with no document built; false, with nothing changed and nothing said, whenever it is not certain.
bool FillRecordFromText(
	const FString& JsonString, const UScriptStruct* Struct, void* OutStruct, int64 CheckFlags, int64 SkipFlags)
{
	if (!Struct || !OutStruct || !Struct->New || !Struct->CopyValue)
	{
		return false;
	}
	const std::shared_ptr<void> Scratch = Struct->New();
	Struct->CopyValue(Scratch.get(), OutStruct);
	if (!FJsonStreamReader(CheckFlags, SkipFlags).TryRead(JsonString.ToStdString(), *Struct, Scratch.get()))
	{
		return false;
	}
	Struct->CopyValue(OutStruct, Scratch.get());
	return true;
}
}

bool FJsonObjectConverter::JsonObjectStringToUStruct(
	const FString& JsonString, const UScriptStruct* Struct, void* OutStruct, int64 CheckFlags, int64 SkipFlags)
{
	if (FillRecordFromText(JsonString, Struct, OutStruct, CheckFlags, SkipFlags))
	{
		return true;
	}
	// Anything the text's straight reading refused goes through the document, which says what is wrong.
	FEngineLog& Log = FLogContext::Current();
	const std::string Origin = Log.FileOfText(JsonString.ToStdString());
	TSharedPtr<FJsonObject> JsonObject;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(JsonString), JsonObject))
	{
		Log.Warning("JsonObjectStringToUStruct{}: the text is not a JSON object; {} left unchanged", Origin,
			Struct ? Struct->GetName() : FString("the record"));
		return false;
	}
	return FillRecord(*JsonObject, Struct, OutStruct, CheckFlags, SkipFlags, Origin);
}

bool FJsonObjectConverter::JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, const UScriptStruct* Struct,
	void* OutStruct, int64 CheckFlags, int64 SkipFlags)
{
	if (!JsonObject)
	{
		FLogContext::Current().Warning("JsonObjectToUStruct: no JSON object given");
		return false;
	}
	return JsonObjectToUStruct(*JsonObject, Struct, OutStruct, CheckFlags, SkipFlags);
}

bool FJsonObjectConverter::JsonObjectToUStruct(
	const FJsonObject& JsonObject, const UScriptStruct* Struct, void* OutStruct, int64 CheckFlags, int64 SkipFlags)
{
	return FillRecord(JsonObject, Struct, OutStruct, CheckFlags, SkipFlags, JsonObject.Origin);
}
