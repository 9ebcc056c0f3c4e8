/*
 * Fills the fields of a reflected record from parsed JSON, led by the record's properties and not
 * by the JSON's members. ReadRecord picks the fields the flags allow; ReadValue checks the JSON
 * type and passes the value to the reader for its kind, which for structs and arrays leads back to
 * these two. Every nested read gets a path node linked to its caller's. The first failure stores a
 * message in Error and returns false, which unwinds the whole walk.
 */
#include "engine/files/JsonPropertyReader.h"

#include "engine/files/Json.h"
#include "engine/files/JsonNumbers.h"
#include "engine/object/Enum.h"

#include <limits>

namespace
{
// Names are interned for the life of the process; the same bound as for names that arrive over the network.
constexpr size_t MaxNameLength = 1024;

// The JSON type each kind of field is read from; None for kinds that JSON does not fill.
EJson ExpectedJsonType(EPropertyKind Kind)
{
	switch (Kind)
	{
	case EPropertyKind::Bool: return EJson::Boolean;
	case EPropertyKind::Byte:
	case EPropertyKind::Int32:
	case EPropertyKind::UInt32:
	case EPropertyKind::Int64:
	case EPropertyKind::Float:
	case EPropertyKind::Double: return EJson::Number;
	// Enum fields are read from enumerator names, so a JSON number for one is a type mismatch.
	case EPropertyKind::Enum:
	case EPropertyKind::Name:
	case EPropertyKind::String:
	case EPropertyKind::Text: return EJson::String;
	case EPropertyKind::Vector:
	case EPropertyKind::Rotator:
	case EPropertyKind::Struct: return EJson::Object;
	case EPropertyKind::Array: return EJson::Array;
	default: return EJson::None;
	}
}

// The void pointer carries no type, so T must be exactly the type of the field behind it.
template <class T>
void Store(void* Destination, T Value)
{
	*static_cast<T*>(Destination) = Value;
}

// For an enumerator "EColor::Red", both "EColor::Red" and "Red" match. Text that contains "::" has
// to match in full, so "Other::Red" does not.
bool EnumeratorMatches(const FString& Qualified, const FString& Given)
{
	if (Qualified == Given)
	{
		return true;
	}
	FString ShortName;
	return !Given.Contains("::") && Qualified.Split("::", nullptr, &ShortName) && ShortName == Given;
}
}

// Builds the text from the root down by recursing through Parent, for example "Planets[2].Name".
// The nodes only point at names and parents held by the callers, so this has to run while those
// calls are still active.
FString FJsonPath::ToString() const
{
	if (!Parent)
	{
		return FString();
	}
	const FString Above = Parent->ToString();
	// A node with neither kind of name stands for an array element.
	if (!Member && !MemberText)
	{
		return Above + "[" + FString(std::to_string(Index)) + "]";
	}
	const FString Name = Member ? *Member : FString(MemberText);
	return Above.IsEmpty() ? Name : Above + "." + Name;
}

// Skip flags win: a property with a flag from both masks is left out.
bool FJsonPropertyReader::ShouldRead(const FProperty& Property) const
{
	const uint64 Check = static_cast<uint64>(CheckFlags);
	const uint64 Skip = static_cast<uint64>(SkipFlags);
	return (Check == 0 || Property.HasAnyFlags(Check)) && !Property.HasAnyFlags(Skip);
}

// Fields read before a failure stay written, so a caller that needs all or nothing must pass a
// scratch record.
bool FJsonPropertyReader::ReadRecord(
	const nlohmann::json& Object, const UScriptStruct& Struct, void* Record, const FJsonPath& Path)
{
	for (const FProperty* Property : Struct.GetAllProperties())
	{
		if (!ShouldRead(*Property))
		{
			continue;
		}
		const FString Name = Property->GetFName().ToString();
		const auto Member = Object.find(Name.ToStdString());
		if (Member == Object.end() || Member->is_null())
		{
			continue;
		}
		if (!ReadValue(*Member, *Property->GetType(), Property->GetValuePtr(Record), Path.ChildMember(Name)))
		{
			return false;
		}
	}
	return true;
}

// The type check comes before any reader runs, because nlohmann's get throws on a mismatched type.
// Null matches no expected type, so callers filter it out first.
bool FJsonPropertyReader::ReadValue(
	const nlohmann::json& Value, const FPropertyType& Type, void* Destination, const FJsonPath& Path)
{
	const EJson Expected = ExpectedJsonType(Type.Kind);
	if (Expected == EJson::None)
	{
		return Fail(Path, FString("a field of type ") + Type.TypeName + " cannot be read from JSON");
	}
	const EJson Found = JsonTypeOf(Value);
	if (Found != Expected)
	{
		return Fail(Path, FString("expected ") + JsonTypeName(Expected) + ", found " + JsonTypeName(Found));
	}
	switch (Type.Kind)
	{
	case EPropertyKind::Struct: return ReadRecord(Value, *Type.Struct(), Destination, Path);
	case EPropertyKind::Array: return ReadArray(Value, Type, Destination, Path);
	case EPropertyKind::Vector:
	{
		FVector& V = *static_cast<FVector*>(Destination);
		return ReadFloatComponents(Value, {{"X", &V.X}, {"Y", &V.Y}, {"Z", &V.Z}}, Path);
	}
	case EPropertyKind::Rotator:
	{
		FRotator& R = *static_cast<FRotator*>(Destination);
		return ReadFloatComponents(Value, {{"Pitch", &R.Pitch}, {"Yaw", &R.Yaw}, {"Roll", &R.Roll}}, Path);
	}
	default: return ReadScalar(Value, Type, Destination, Path);
	}
}

bool FJsonPropertyReader::ReadScalar(
	const nlohmann::json& Value, const FPropertyType& Type, void* Destination, const FJsonPath& Path)
{
	// A new scalar kind needs a case here and in ExpectedJsonType; with only one of them it still
	// fails as unreadable.
	switch (Type.Kind)
	{
	case EPropertyKind::Bool: Store(Destination, Value.get<bool>()); return true;
	case EPropertyKind::Byte: return ReadIntegerAs<uint8>(Value, Destination, Path);
	case EPropertyKind::Int32: return ReadIntegerAs<int32>(Value, Destination, Path);
	case EPropertyKind::UInt32: return ReadIntegerAs<uint32>(Value, Destination, Path);
	case EPropertyKind::Int64: return ReadIntegerAs<int64>(Value, Destination, Path);
	case EPropertyKind::Float:
		// Fail returns false, so the result is true exactly when the conversion succeeded.
		return JsonNumberToFloat(Value, *static_cast<float*>(Destination)) ||
			Fail(Path, "the number is outside the range of a float");
	case EPropertyKind::Double:
		return JsonNumberToDouble(Value, *static_cast<double*>(Destination)) || Fail(Path, "the number is not finite");
	case EPropertyKind::Enum: return ReadEnum(Value, *Type.Enum(), Destination, Path);
	case EPropertyKind::String: Store(Destination, FString(Value.get<std::string>())); return true;
	case EPropertyKind::Text: Store(Destination, FText::FromString(FString(Value.get<std::string>()))); return true;
	case EPropertyKind::Name:
	{
		const std::string& Text = Value.get_ref<const std::string&>();
		// Checked before the FName is built, since building it is what interns the text. The size
		// is in bytes: 1024 passes, 1025 fails.
		if (Text.size() > MaxNameLength)
		{
			return Fail(Path, FString::Printf("a name longer than %zu bytes", MaxNameLength));
		}
		Store(Destination, FName(Text.c_str()));
		return true;
	}
	default: return Fail(Path, FString("a field of type ") + Type.TypeName + " cannot be read from JSON");
	}
}

template <class T>
bool FJsonPropertyReader::ReadIntegerAs(const nlohmann::json& Value, void* Destination, const FJsonPath& Path)
{
	int64 Integer = 0;
	// Both limits of T must fit in int64, which holds for uint32 but would not for uint64. For
	// uint8 the range is 0 to 255, so 255.0 is stored and 256 fails.
	const int64 Min = std::numeric_limits<T>::min();
	const int64 Max = static_cast<int64>(std::numeric_limits<T>::max());
	if (!JsonNumberToInteger(Value, Min, Max, Integer))
	{
		return Fail(Path,
			FString::Printf("expected a whole number from %lld to %lld, found %s", static_cast<long long>(Min),
				static_cast<long long>(Max), Value.dump().c_str()));
	}
	Store(Destination, static_cast<T>(Integer));
	return true;
}

bool FJsonPropertyReader::ReadEnum(const nlohmann::json& Value, UEnum& Enum, void* Destination, const FJsonPath& Path)
{
	// Compared as text, not looked up as a name, so that unknown enumerators in a file intern nothing.
	const FString Given(Value.get<std::string>());
	for (int32 Index = 0; Index < Enum.NumEnums(); ++Index)
	{
		// The first match in index order wins, and the field receives that index, not the text.
		if (EnumeratorMatches(Enum.GetNameByIndex(Index).ToString(), Given))
		{
			Store(Destination, static_cast<uint8>(Index));
			return true;
		}
	}
	return Fail(Path, FString("'") + Given + "' names no enumerator of " + Enum.GetFName().ToString());
}

bool FJsonPropertyReader::ReadArray(
	const nlohmann::json& Value, const FPropertyType& Type, void* Destination, const FJsonPath& Path)
{
	if (Value.size() > static_cast<size_t>(std::numeric_limits<int32>::max()))
	{
		return Fail(Path, "the array has too many elements");
	}
	// Every element starts from its default, not from what the array held before.
	Type.ArrayResize(Destination, 0);
	// The full size is set before any element's address is taken, so no resize happens while
	// elements are being filled. An empty JSON array leaves the field empty.
	Type.ArrayResize(Destination, static_cast<int32>(Value.size()));
	for (size_t Index = 0; Index < Value.size(); ++Index)
	{
		const nlohmann::json& Element = Value[Index];
		// A null element keeps its place: [1, null, 3] gives three elements, the middle one at its
		// default.
		if (!Element.is_null() &&
			!ReadValue(
				Element, *Type.Inner, Type.ArrayAt(Destination, static_cast<int32>(Index)), Path.ChildElement(Index)))
		{
			return false;
		}
	}
	return true;
}

// Components are written straight into the vector or rotator, so {"X": 1} changes X and keeps the
// others. The property flags are not consulted at this level.
bool FJsonPropertyReader::ReadFloatComponents(const nlohmann::json& Value,
	std::initializer_list<std::pair<const char*, float*>> Components, const FJsonPath& Path)
{
	for (const auto& [Name, Component] : Components)
	{
		const auto Member = Value.find(Name);
		if (Member == Value.end() || Member->is_null())
		{
			continue;
		}
		const FJsonPath ComponentPath = Path.ChildMember(Name);
		// JsonNumberToFloat returns false for a wrong type and for a bad range alike; testing the
		// type first keeps the two messages apart.
		if (!Member->is_number())
		{
			return Fail(ComponentPath, FString("expected a number, found ") + JsonTypeName(JsonTypeOf(*Member)));
		}
		if (!JsonNumberToFloat(*Member, *Component))
		{
			return Fail(ComponentPath, "the number is outside the range of a float");
		}
	}
	return true;
}

// Returns false so that a reader can report and leave in one statement.
bool FJsonPropertyReader::Fail(const FJsonPath& Path, const FString& Reason)
{
	Error = FString("field '") + Path.ToString() + "': " + Reason;
	return false;
}
