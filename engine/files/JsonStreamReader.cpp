#include "engine/files/JsonStreamReader.h"

#include "engine/files/JsonNesting.h"
#include "engine/files/JsonNumbers.h"
#include "engine/files/JsonPropertyReader.h"
#include "engine/object/Struct.h"

#include <nlohmann/json.hpp>

#include <array>
#include <exception>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using FJson = nlohmann::json;

// The fields of one record type that the conversion reads, by member name.
struct FRecordFields
{
	std::vector<std::pair<std::string, const FProperty*>> Fields;

	int32 Find(std::string_view Name) const
	{
		for (size_t Index = 0; Index < Fields.size(); ++Index)
		{
			if (Fields[Index].first == Name)
			{
				return static_cast<int32>(Index);
			}
		}
		return -1;
	}
};

// Where the next value goes: a field's value, a vector's or rotator's component, or nowhere (a member that no field
// names, read and dropped).
struct FTarget
{
	const FPropertyType* Type = nullptr;
	void* Destination = nullptr;
	float* Component = nullptr;

	bool IsSkipped() const { return !Type && !Component; }
};

enum class EFrame : uint8
{
	Record,
	Array,
	Components,
	Skipped
};

// One open object or array.
struct FFrame
{
	EFrame Kind = EFrame::Skipped;
	// The record, the array, or the vector or rotator being filled.
	void* Destination = nullptr;
	// Array: its type. Components: the vector's or rotator's.
	const FPropertyType* Type = nullptr;
	const FRecordFields* Fields = nullptr;
	// Where the marks of the members seen so far start (Record and Components).
	size_t SeenBegin = 0;
	// Array: the elements so far.
	int32 Count = 0;
	// Record and Components: the member whose key came last.
	FTarget Next;
};

constexpr std::array<const char*, 3> VectorComponents = {"X", "Y", "Z"};
constexpr std::array<const char*, 3> RotatorComponents = {"Pitch", "Yaw", "Roll"};

// nlohmann's SAX interface: the parser calls one function per token and stops at the first that returns false.
class FRecordSax
{
public:
	using number_integer_t = FJson::number_integer_t;
	using number_unsigned_t = FJson::number_unsigned_t;
	using number_float_t = FJson::number_float_t;
	using string_t = FJson::string_t;
	using binary_t = FJson::binary_t;

	FRecordSax(int64 CheckFlags, int64 SkipFlags, const UScriptStruct& InRoot, void* InRecord)
		: Rules(CheckFlags, SkipFlags)
		, Root(InRoot)
		, RootRecord(InRecord)
	{
	}

	// The root object was read to its end.
	bool IsComplete() const { return bRootClosed; }

	bool null() { return Scalar(FJson()); }
	bool boolean(bool Value) { return Scalar(FJson(Value)); }
	bool number_integer(number_integer_t Value) { return Scalar(FJson(Value)); }
	bool number_unsigned(number_unsigned_t Value) { return Scalar(FJson(Value)); }
	bool number_float(number_float_t Value, const string_t&) { return Scalar(FJson(Value)); }
	bool binary(binary_t&) { return false; }
	bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

	bool string(string_t& Text)
	{
		FTarget Target;
		if (!TakeTarget(Target))
		{
			return false;
		}
		// Most members of a level file are strings: this one kind goes in without a value built around it.
		if (Target.Type && Target.Type->Kind == EPropertyKind::String)
		{
			*static_cast<FString*>(Target.Destination) = FString(std::move(Text));
			return true;
		}
		return Put(Target, FJson(std::move(Text)));
	}

	bool start_object(std::size_t)
	{
		if (Frames.empty())
		{
			if (bRootClosed)
			{
				return false;
			}
			PushRecord(Root, RootRecord);
			return true;
		}
		FTarget Target;
		if (!TakeTarget(Target) || Target.Component)
		{
			return false;
		}
		if (Target.IsSkipped())
		{
			PushFrame(EFrame::Skipped);
		}
		else if (Target.Type->Kind == EPropertyKind::Struct)
		{
			PushRecord(*Target.Type->Struct(), Target.Destination);
		}
		else if (Target.Type->Kind == EPropertyKind::Vector || Target.Type->Kind == EPropertyKind::Rotator)
		{
			PushFrame(EFrame::Components, Target.Destination, Target.Type, VectorComponents.size());
		}
		else
		{
			return false;
		}
		return Frames.size() <= static_cast<size_t>(MaxJsonNestingDepth);
	}

	bool start_array(std::size_t)
	{
		FTarget Target;
		if (Frames.empty() || !TakeTarget(Target) || Target.Component)
		{
			return false;
		}
		if (Target.IsSkipped())
		{
			PushFrame(EFrame::Skipped);
		}
		else if (Target.Type->Kind == EPropertyKind::Array)
		{
			// Every element starts from its default, not from what the array held before.
			Target.Type->ArrayResize(Target.Destination, 0);
			PushFrame(EFrame::Array, Target.Destination, Target.Type);
		}
		else
		{
			return false;
		}
		return Frames.size() <= static_cast<size_t>(MaxJsonNestingDepth);
	}

	bool key(string_t& Name)
	{
		FFrame& Frame = Frames.back();
		Frame.Next = FTarget{};
		if (Frame.Kind == EFrame::Record)
		{
			const int32 Index = Frame.Fields->Find(Name);
			if (Index < 0)
			{
				return true;
			}
			const FProperty& Property = *Frame.Fields->Fields[static_cast<size_t>(Index)].second;
			Frame.Next = FTarget{Property.GetType(), Property.GetValuePtr(Frame.Destination)};
			return MarkSeen(Frame, Index);
		}
		if (Frame.Kind == EFrame::Components)
		{
			const int32 Index = ComponentIndex(*Frame.Type, Name);
			if (Index < 0)
			{
				return true;
			}
			Frame.Next.Component = ComponentOf(Frame, Index);
			return MarkSeen(Frame, Index);
		}
		return true;
	}

	bool end_object() { return Pop(); }
	bool end_array() { return Pop(); }

private:
	// The next value of the innermost open object or array; false when there may be none (a value outside the root
	// object, an array too long to count).
	bool TakeTarget(FTarget& Out)
	{
		if (Frames.empty())
		{
			return false;
		}
		FFrame& Frame = Frames.back();
		if (Frame.Kind == EFrame::Record || Frame.Kind == EFrame::Components)
		{
			Out = std::exchange(Frame.Next, FTarget{});
			return true;
		}
		Out = FTarget{};
		if (Frame.Kind == EFrame::Skipped)
		{
			return true;
		}
		if (Frame.Count == std::numeric_limits<int32>::max())
		{
			return false;
		}
		const FPropertyType& Array = *Frame.Type;
		Array.ArrayResize(Frame.Destination, Frame.Count + 1);
		Out = FTarget{Array.Inner, Array.ArrayAt(Frame.Destination, Frame.Count)};
		++Frame.Count;
		return true;
	}

	bool Scalar(const FJson& Value)
	{
		FTarget Target;
		return TakeTarget(Target) && Put(Target, Value);
	}

	// A missing or null member leaves its field as it was; a null element of an array stays at its default.
	bool Put(const FTarget& Target, const FJson& Value)
	{
		if (Target.IsSkipped() || Value.is_null())
		{
			return true;
		}
		if (Target.Component)
		{
			return Value.is_number() && JsonNumberToFloat(Value, *Target.Component);
		}
		return Rules.ReadValue(Value, *Target.Type, Target.Destination, FJsonPath{});
	}

	void PushRecord(const UScriptStruct& Struct, void* Record)
	{
		const FRecordFields& Fields = FieldsOf(Struct);
		PushFrame(EFrame::Record, Record, nullptr, Fields.Fields.size()).Fields = &Fields;
	}

	// Members gives the number of members whose second naming is refused.
	FFrame& PushFrame(EFrame Kind, void* Destination = nullptr, const FPropertyType* Type = nullptr, size_t Members = 0)
	{
		FFrame& Frame = Frames.emplace_back();
		Frame.Kind = Kind;
		Frame.Destination = Destination;
		Frame.Type = Type;
		Frame.SeenBegin = Seen.size();
		Seen.resize(Seen.size() + Members, 0);
		return Frame;
	}

	bool Pop()
	{
		Seen.resize(Frames.back().SeenBegin);
		Frames.pop_back();
		bRootClosed = Frames.empty();
		return true;
	}

	// A member named twice is refused: of the two, the last counts, and the first has already been stored.
	bool MarkSeen(const FFrame& Frame, int32 Index)
	{
		uint8& Mark = Seen[Frame.SeenBegin + static_cast<size_t>(Index)];
		return !std::exchange(Mark, uint8(1));
	}

	static int32 ComponentIndex(const FPropertyType& Type, std::string_view Name)
	{
		const auto& Names = Type.Kind == EPropertyKind::Vector ? VectorComponents : RotatorComponents;
		for (size_t Index = 0; Index < Names.size(); ++Index)
		{
			if (Name == Names[Index])
			{
				return static_cast<int32>(Index);
			}
		}
		return -1;
	}

	static float* ComponentOf(const FFrame& Frame, int32 Index)
	{
		if (Frame.Type->Kind == EPropertyKind::Vector)
		{
			FVector& V = *static_cast<FVector*>(Frame.Destination);
			return std::array<float*, 3>{&V.X, &V.Y, &V.Z}[static_cast<size_t>(Index)];
		}
		FRotator& R = *static_cast<FRotator*>(Frame.Destination);
		return std::array<float*, 3>{&R.Pitch, &R.Yaw, &R.Roll}[static_cast<size_t>(Index)];
	}

	const FRecordFields& FieldsOf(const UScriptStruct& Struct)
	{
		const auto [It, bAdded] = FieldsByStruct.try_emplace(&Struct);
		if (bAdded)
		{
			for (const FProperty* Property : Struct.GetAllProperties())
			{
				if (Rules.ShouldRead(*Property))
				{
					It->second.Fields.emplace_back(Property->GetFName().ToString().ToStdString(), Property);
				}
			}
		}
		return It->second;
	}

	FJsonPropertyReader Rules;
	const UScriptStruct& Root;
	void* RootRecord;
	bool bRootClosed = false;
	std::vector<FFrame> Frames;
	std::vector<uint8> Seen;
	std::unordered_map<const UScriptStruct*, FRecordFields> FieldsByStruct;
};
}

bool FJsonStreamReader::TryRead(std::string_view Text, const UScriptStruct& Struct, void* Record) const
{
	FRecordSax Sax(CheckFlags, SkipFlags, Struct, Record);
	try
	{
		return FJson::sax_parse(Text, &Sax) && Sax.IsComplete();
	}
	catch (const std::exception&)
	{
		// Out of memory, most likely; the reading through the document reports it.
		return false;
	}
}
