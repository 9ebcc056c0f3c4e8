#pragma once

#include "engine/core/SharedPointer.h"
#include "engine/core/String.h"

#include <nlohmann/json.hpp>

enum class EJson : uint8
{
	None,
	Null,
	String,
	Number,
	Boolean,
	Array,
	Object
};

// One parsed JSON object. Member names are exact and case-sensitive; when a document names a member twice, the
// last one is the one kept.
class FJsonObject
{
public:
	FJsonObject() : Value(nlohmann::json::object()) {}
	// Anything but an object becomes an empty object.
	explicit FJsonObject(nlohmann::json InValue);

	int32 NumFields() const { return static_cast<int32>(Value.size()); }
	bool HasField(const FString& FieldName) const;
	// None when the member is absent.
	EJson GetFieldType(const FString& FieldName) const;

	// True only when the member is there with that JSON type.
	bool TryGetStringField(const FString& FieldName, FString& OutString) const;
	bool TryGetNumberField(const FString& FieldName, double& OutNumber) const;
	// Also false when the number is not integral or does not fit.
	bool TryGetNumberField(const FString& FieldName, int32& OutNumber) const;
	bool TryGetBoolField(const FString& FieldName, bool& OutBool) const;
	bool TryGetObjectField(const FString& FieldName, TSharedPtr<FJsonObject>& OutObject) const;

	// The member's value, or the type's empty value when it is absent or of another type.
	FString GetStringField(const FString& FieldName) const;
	double GetNumberField(const FString& FieldName) const;
	bool GetBoolField(const FString& FieldName) const;

	// The parsed value, for the engine's converters.
	const nlohmann::json& GetJson() const { return Value; }
	// " (in 'PATH')" for a document parsed from a file's text, for the reports about it; empty otherwise.
	std::string Origin;

private:
	const nlohmann::json* Find(const FString& FieldName) const;

	nlohmann::json Value;
};

EJson JsonTypeOf(const nlohmann::json& Value);
const char* JsonTypeName(EJson Type);

// A JSON text waiting to be read; after a failed read it tells why.
template <class CharType = TCHAR>
class TJsonReader
{
public:
	explicit TJsonReader(FString InText) : Text(std::move(InText)) {}

	const FString& GetText() const { return Text; }
	const FString& GetErrorMessage() const { return ErrorMessage; }
	void SetErrorMessage(FString Message) { ErrorMessage = std::move(Message); }

private:
	FString Text;
	FString ErrorMessage;
};

template <class CharType = TCHAR>
struct TJsonReaderFactory
{
	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(JsonString);
	}
};

struct FJsonSerializer
{
	// True only when the whole text is one JSON document (RFC 8259) whose root is an object. On failure OutObject is
	// left as it was, the reason is logged (FLogContext) and kept on the reader.
	static bool Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonObject>& OutObject);
};
