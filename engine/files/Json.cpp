/*
 * Turns JSON text into an object and gives typed access to its fields. Deserialize checks nesting,
 * parses, requires an object at the root and only then hands out the result; once it has a reader,
 * failures go through Refuse, which both logs them and stores them on the reader. The field
 * getters share Find: the Try forms report a missing or mistyped field, and the Get forms build on
 * them with a default.
 */
#include "engine/files/Json.h"

#include "engine/core/LogContext.h"
#include "engine/files/JsonNesting.h"
#include "engine/files/JsonNumbers.h"

#include <exception>
#include <limits>

EJson JsonTypeOf(const nlohmann::json& Value)
{
	switch (Value.type())
	{
	case nlohmann::json::value_t::null: return EJson::Null;
	case nlohmann::json::value_t::string: return EJson::String;
	case nlohmann::json::value_t::boolean: return EJson::Boolean;
	// The library keeps signed, unsigned and floating numbers apart; callers see one kind.
	case nlohmann::json::value_t::number_integer:
	case nlohmann::json::value_t::number_unsigned:
	case nlohmann::json::value_t::number_float: return EJson::Number;
	case nlohmann::json::value_t::array: return EJson::Array;
	case nlohmann::json::value_t::object: return EJson::Object;
	default: return EJson::None;
	}
}

const char* JsonTypeName(EJson Type)
{
	switch (Type)
	{
	case EJson::None: return "nothing";
	case EJson::Null: return "null";
	case EJson::String: return "a string";
	case EJson::Number: return "a number";
	case EJson::Boolean: return "a boolean";
	case EJson::Array: return "an array";
	case EJson::Object: return "an object";
	}
	return "nothing";
}

// Anything but an object is replaced by an empty one, so the lookups can rely on Value being an
// object.
FJsonObject::FJsonObject(nlohmann::json InValue)
	: Value(InValue.is_object() ? std::move(InValue) : nlohmann::json::object())
{
}

// The pointer leads into Value and is good only while this object lives unchanged. Null means the
// field is absent.
const nlohmann::json* FJsonObject::Find(const FString& FieldName) const
{
	const auto It = Value.find(FieldName.ToStdString());
	return It == Value.end() ? nullptr : &*It;
}

bool FJsonObject::HasField(const FString& FieldName) const
{
	// A field that holds null still counts as present.
	return Find(FieldName) != nullptr;
}

EJson FJsonObject::GetFieldType(const FString& FieldName) const
{
	const nlohmann::json* Field = Find(FieldName);
	return Field ? JsonTypeOf(*Field) : EJson::None;
}

// There is no conversion: a number is not accepted as a string. OutString changes only on success,
// which GetStringField relies on for its default.
bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
	const nlohmann::json* Field = Find(FieldName);
	if (!Field || !Field->is_string())
	{
		return false;
	}
	OutString = FString(Field->get<std::string>());
	return true;
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
	const nlohmann::json* Field = Find(FieldName);
	return Field && JsonNumberToDouble(*Field, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
	const nlohmann::json* Field = Find(FieldName);
	int64 Number = 0;
	// The int32 limits go in as bounds because the cast below relies on the number fitting. It is
	// read into a local first, so OutNumber stays as it was on failure.
	if (!Field ||
		!JsonNumberToInteger(*Field, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max(), Number))
	{
		return false;
	}
	OutNumber = static_cast<int32>(Number);
	return true;
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
	const nlohmann::json* Field = Find(FieldName);
	if (!Field || !Field->is_boolean())
	{
		return false;
	}
	OutBool = Field->get<bool>();
	return true;
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, TSharedPtr<FJsonObject>& OutObject) const
{
	const nlohmann::json* Field = Find(FieldName);
	if (!Field || !Field->is_object())
	{
		return false;
	}
	// Copies the field's whole subtree, so the new object does not depend on this one staying
	// alive.
	OutObject = MakeShared<FJsonObject>(*Field);
	return true;
}

// A missing or mistyped field gives an empty string, the same as a field that is really empty; use
// the Try form to tell them apart.
FString FJsonObject::GetStringField(const FString& FieldName) const
{
	FString Out;
	TryGetStringField(FieldName, Out);
	return Out;
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
	double Out = 0.0;
	TryGetNumberField(FieldName, Out);
	return Out;
}

bool FJsonObject::GetBoolField(const FString& FieldName) const
{
	bool Out = false;
	TryGetBoolField(FieldName, Out);
	return Out;
}

namespace
{
// The parser quotes the text it stopped at, which may be the very bytes that are not UTF-8.
FString Printable(const std::string& Message)
{
	std::string Out = Message;
	for (char& C : Out)
	{
		const auto Byte = static_cast<unsigned char>(C);
		if (Byte < 0x20 || Byte >= 0x7F)
		{
			C = '?';
		}
	}
	return FString(std::move(Out));
}

bool Refuse(TJsonReader<>& Reader, FString Reason)
{
	FEngineLog& Log = FLogContext::Current();
	// The file is looked up by the document's text, which FFileHelper notes on loading. Logging
	// comes first because the next line moves Reason away.
	Log.Warning("JSON{}: {}", Log.FileOfText(Reader.GetText().ToStdString()), Reason);
	Reader.SetErrorMessage(std::move(Reason));
	return false;
}
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
	if (!Reader)
	{
		FLogContext::Current().Warning("JSON: no reader given");
		return false;
	}
	const std::string& Text = Reader->GetText().ToStdString();
	// The scan works on the raw text before parsing, so a document nested too deeply never gets
	// built into a tree.
	const size_t TooDeep = FindExcessiveNesting(Text, MaxJsonNestingDepth);
	if (TooDeep != std::string::npos)
	{
		return Refuse(*Reader,
			FString::Printf("document nested deeper than %d levels (at byte %zu)", MaxJsonNestingDepth, TooDeep));
	}
	nlohmann::json Parsed;
	try
	{
		Parsed = nlohmann::json::parse(Text);
	}
	catch (const std::exception& Error)
	{
		// The parser's message names the line and column; running out of memory is refused the same way.
		return Refuse(*Reader, FString("cannot parse document: ") + Printable(Error.what()));
	}
	// Valid JSON can still have another root: "[1]" is refused here as an array.
	if (!Parsed.is_object())
	{
		return Refuse(
			*Reader, FString("the document's root is ") + JsonTypeName(JsonTypeOf(Parsed)) + ", not an object");
	}
	// Clears what an earlier failed attempt may have left on the reader.
	Reader->SetErrorMessage(FString());
	OutObject = MakeShared<FJsonObject>(std::move(Parsed));
	OutObject->Origin = FLogContext::Current().FileOfText(Text);
	return true;
}
