/*
 * Maps each supported C++ type to one shared table of functions, so code holding only a void
 * pointer and an FPropertyType can compare, copy, send or clean the value. TPropertyTraits
 * supplies the typed Make, Write and Read for a type; Make fills the table, and PropertyTypeOf
 * builds it once and hands out its address. Containers and records recurse into the traits or
 * tables of their parts. Write and Read of a type must handle the same fields in the same order,
 * because the stream carries no field tags here. A Read that returns false means the message is
 * malformed.
 */
#pragma once

#include "engine/core/Array.h"
#include "engine/core/Map.h"
#include "engine/core/Name.h"
#include "engine/core/Text.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Rotator.h"
#include "engine/math/Vector.h"
#include "engine/net/transport/NetBuffer.h"
#include "engine/object/ObjectReferenceMap.h"

#include <concepts>
#include <functional>
#include <type_traits>

class UClass;
class UEnum;
class UObject;
class UScriptStruct;
template <class T>
class TSubclassOf;

// Tells generic code which C++ type lies behind a void pointer, as the switch in HashValue does.
// Enum values are stored as one byte and can be read as uint8.
enum class EPropertyKind : uint8
{
	Bool,
	Byte,
	Int32,
	UInt32,
	Int64,
	Float,
	Double,
	Enum,
	Name,
	String,
	Text,
	Vector,
	Rotator,
	Quat,
	Color,
	Object,
	Class,
	Struct,
	Array,
	Map,
	Delegate
};

using FShouldClearReference = std::function<bool(const UObject*)>;

// Everything the engine does with a value of one C++ type, as a table of functions: copy, compare, send over the
// network, clear references to dead objects, and reach the parts of containers and records.
struct FPropertyType
{
	EPropertyKind Kind;
	const char* TypeName;
	// Both pointers must point to live values of exactly this type; nothing checks that at run
	// time.
	bool (*Identical)(const void* A, const void* B);
	// Assigns rather than constructs, so Dest must already hold a constructed value, not raw
	// memory.
	void (*Copy)(void* Dest, const void* Source);
	// Null for types that never travel (delegates).
	void (*NetSerialize)(FNetWriter& Writer, const void* Value, const IObjectReferenceMap& Map) = nullptr;
	// Returns false on malformed input, and the caller should then give up on the message, since
	// the reader may have stopped in the middle of a value.
	bool (*NetDeserialize)(FNetReader& Reader, void* Value, IObjectReferenceMap& Map) = nullptr;
	// Null when the type holds no object references.
	void (*ClearReferences)(void* Value, const FShouldClearReference& ShouldClear) = nullptr;
	// For TMap<FName, int32>, Inner describes FName and ValueInner describes int32; for
	// TArray<float>, Inner describes float and ValueInner stays null.
	const FPropertyType* Inner = nullptr;      // array element, map key
	const FPropertyType* ValueInner = nullptr; // map value
	UClass* (*MetaClass)() = nullptr;          // object and class references: the class they are limited to
	// Held as a function, so that making the table does not fetch the record's description.
	UScriptStruct* (*Struct)() = nullptr;      // records
	UEnum* (*Enum)() = nullptr;                // enumerations
	// The three array functions are set for arrays only, so check Kind or test for null before
	// calling them.
	int32 (*ArrayNum)(const void* Array) = nullptr;
	void (*ArrayResize)(void* Array, int32 Num) = nullptr;
	void* (*ArrayAt)(void* Array, int32 Index) = nullptr;
	// Set for object references only. Class references have a MetaClass but leave this and
	// SetObject null.
	UObject* (*GetObject)(const void* Value) = nullptr;
	void (*SetObject)(void* Value, UObject* Object) = nullptr;
};

// Implemented by Enum.h and ScriptStruct.h; declared here so that the traits can name them.
template <class E>
UEnum* StaticEnum();
bool IsValidEnumValue(UEnum* Enum, int64 Value);

// clang-format off
template <class T>
concept CRecord = requires { { T::StaticStruct() } -> std::same_as<UScriptStruct*>; };
// clang-format on

// Longest array we accept from the network; a larger count is a malformed message, not an allocation.
inline constexpr uint32 MaxNetArrayNum = 1u << 16;

// Declared without a body: a property of a type that has no specialization fails to compile
// instead of failing at run time. The second parameter exists for the enable_if conditions of the
// enumeration and pointer versions.
template <class V, class = void>
struct TPropertyTraits;

// Declared ahead of its definition because the container traits call it for their elements.
template <class V>
const FPropertyType* PropertyTypeOf();

namespace PropertyTypeDetail
{
// The functions in this namespace restore the type that the table erased. Taking their address for
// a given V yields plain function pointers that fit the table.
template <class V>
bool Identical(const void* A, const void* B)
{
	return *static_cast<const V*>(A) == *static_cast<const V*>(B);
}
template <class V>
void Copy(void* Dest, const void* Source)
{
	*static_cast<V*>(Dest) = *static_cast<const V*>(Source);
}
template <class V>
void NetSerialize(FNetWriter& W, const void* Value, const IObjectReferenceMap& Map)
{
	// The table and the direct typed calls both end in the same Write, so a value has one format
	// whether it is sent alone or inside an array.
	TPropertyTraits<V>::Write(W, *static_cast<const V*>(Value), Map);
}
template <class V>
bool NetDeserialize(FNetReader& R, void* Value, IObjectReferenceMap& Map)
{
	return TPropertyTraits<V>::Read(R, *static_cast<V*>(Value), Map);
}
}

template <class V>
FPropertyType MakeBasicPropertyType(EPropertyKind Kind, const char* TypeName)
{
	// Sets the first four fields by position, so the order of these members in FPropertyType
	// matters. The optional ones start out null and each Make adds what its type needs. V must
	// have an operator== for Identical.
	FPropertyType T{Kind, TypeName, &PropertyTypeDetail::Identical<V>, &PropertyTypeDetail::Copy<V>};
	T.NetSerialize = &PropertyTypeDetail::NetSerialize<V>;
	T.NetDeserialize = &PropertyTypeDetail::NetDeserialize<V>;
	return T;
}

// WriteExpr and ReadExpr are pasted into the bodies and refer to the parameters by the names W, R
// and V, so renaming a parameter breaks every use below. The type's spelling becomes its TypeName.
#define ORVALIS_SIMPLE_TRAITS(Type, KindValue, WriteExpr, ReadExpr)                                          \
	template <>                                                                                              \
	struct TPropertyTraits<Type>                                                                             \
	{                                                                                                        \
		static FPropertyType Make() { return MakeBasicPropertyType<Type>(EPropertyKind::KindValue, #Type); } \
		static void Write(FNetWriter& W, const Type& V, const IObjectReferenceMap&) { WriteExpr; }           \
		static bool Read(FNetReader& R, Type& V, IObjectReferenceMap&) { return ReadExpr; }                  \
	};

ORVALIS_SIMPLE_TRAITS(bool, Bool, W.WriteBool(V), R.ReadBool(V))
ORVALIS_SIMPLE_TRAITS(uint8, Byte, W.WriteUInt8(V), R.ReadUInt8(V))
ORVALIS_SIMPLE_TRAITS(int32, Int32, W.WriteInt32(V), R.ReadInt32(V))
ORVALIS_SIMPLE_TRAITS(uint32, UInt32, W.WriteUInt32(V), R.ReadUInt32(V))
ORVALIS_SIMPLE_TRAITS(float, Float, W.WriteFloat(V), R.ReadFloat(V))
#undef ORVALIS_SIMPLE_TRAITS

template <>
struct TPropertyTraits<FString>
{
	static FPropertyType Make() { return MakeBasicPropertyType<FString>(EPropertyKind::String, "FString"); }
	static void Write(FNetWriter& W, const FString& V, const IObjectReferenceMap&) { W.WriteString(V.ToStdString()); }
	static bool Read(FNetReader& R, FString& V, IObjectReferenceMap&)
	{
		// Read into a local first, so V keeps its old value when the read fails.
		std::string S;
		if (!R.ReadString(S))
		{
			return false;
		}
		V = FString(std::move(S));
		return true;
	}
};

template <>
struct TPropertyTraits<FName>
{
	static FPropertyType Make() { return MakeBasicPropertyType<FName>(EPropertyKind::Name, "FName"); }
	static void Write(FNetWriter& W, const FName& V, const IObjectReferenceMap&)
	{
		W.WriteString(V.ToString().ToStdString());
	}
	static bool Read(FNetReader& R, FName& V, IObjectReferenceMap&)
	{
		// Names are interned for the life of the process, so a peer must not be able to add any: every name the game
		// sends is one this process knows, and another text is malformed.
		std::string S;
		if (!R.ReadString(S, 1024))
		{
			return false;
		}
		// FNAME_Find looks the text up without adding it, and an unknown text comes back as None.
		// That is why None is accepted only when the sender wrote an empty text or "None": a word
		// this process never interned also gives None, but fails the test below.
		const FName Known(S.c_str(), FNAME_Find);
		if (Known.IsNone() && !S.empty() && S != "None")
		{
			return false;
		}
		V = Known;
		return true;
	}
};

template <>
struct TPropertyTraits<FText>
{
	static FPropertyType Make() { return MakeBasicPropertyType<FText>(EPropertyKind::Text, "FText"); }
	static void Write(FNetWriter& W, const FText& V, const IObjectReferenceMap&)
	{
		W.WriteString(V.GetNamespace().ToStdString());
		W.WriteString(V.GetKey().ToStdString());
		// The sender's ToString result becomes the source string on the receiving side, next to
		// the namespace and key.
		W.WriteString(V.ToString().ToStdString());
	}
	static bool Read(FNetReader& R, FText& V, IObjectReferenceMap&)
	{
		std::string Namespace, Key, Source;
		// The || operators evaluate left to right and stop at the first failure, so the strings
		// are read in the order they were written.
		if (!R.ReadString(Namespace) || !R.ReadString(Key) || !R.ReadString(Source))
		{
			return false;
		}
		V = FText::AsLocalizable(FString(Namespace), FString(Key), FString(Source));
		return true;
	}
};

template <>
struct TPropertyTraits<FVector>
{
	static FPropertyType Make() { return MakeBasicPropertyType<FVector>(EPropertyKind::Vector, "FVector"); }
	static void Write(FNetWriter& W, const FVector& V, const IObjectReferenceMap&)
	{
		W.WriteFloat(V.X);
		W.WriteFloat(V.Y);
		W.WriteFloat(V.Z);
	}
	static bool Read(FNetReader& R, FVector& V, IObjectReferenceMap&)
	{
		// Filled completely before it is assigned, so a message that ends after X and Y cannot
		// leave V half updated. The other multi-part types below do the same.
		FVector Out;
		if (!R.ReadFloat(Out.X) || !R.ReadFloat(Out.Y) || !R.ReadFloat(Out.Z))
		{
			return false;
		}
		V = Out;
		return true;
	}
};

template <>
struct TPropertyTraits<FRotator>
{
	static FPropertyType Make() { return MakeBasicPropertyType<FRotator>(EPropertyKind::Rotator, "FRotator"); }
	static void Write(FNetWriter& W, const FRotator& V, const IObjectReferenceMap&)
	{
		// Pitch, yaw, roll is the order on the wire; changing it here means changing Read as well,
		// and both ends of a connection must agree.
		W.WriteFloat(V.Pitch);
		W.WriteFloat(V.Yaw);
		W.WriteFloat(V.Roll);
	}
	static bool Read(FNetReader& R, FRotator& V, IObjectReferenceMap&)
	{
		FRotator Out;
		if (!R.ReadFloat(Out.Pitch) || !R.ReadFloat(Out.Yaw) || !R.ReadFloat(Out.Roll))
		{
			return false;
		}
		V = Out;
		return true;
	}
};

template <>
struct TPropertyTraits<FQuat>
{
	static FPropertyType Make() { return MakeBasicPropertyType<FQuat>(EPropertyKind::Quat, "FQuat"); }
	static void Write(FNetWriter& W, const FQuat& V, const IObjectReferenceMap&)
	{
		W.WriteFloat(V.X);
		W.WriteFloat(V.Y);
		W.WriteFloat(V.Z);
		W.WriteFloat(V.W);
	}
	static bool Read(FNetReader& R, FQuat& V, IObjectReferenceMap&)
	{
		FQuat Out;
		if (!R.ReadFloat(Out.X) || !R.ReadFloat(Out.Y) || !R.ReadFloat(Out.Z) || !R.ReadFloat(Out.W))
		{
			return false;
		}
		V = Out;
		return true;
	}
};

template <>
struct TPropertyTraits<FColor>
{
	static FPropertyType Make() { return MakeBasicPropertyType<FColor>(EPropertyKind::Color, "FColor"); }
	static void Write(FNetWriter& W, const FColor& V, const IObjectReferenceMap&)
	{
		// Channels are sent one by one by name, so the format does not depend on how FColor lays
		// them out in memory.
		W.WriteUInt8(V.R);
		W.WriteUInt8(V.G);
		W.WriteUInt8(V.B);
		W.WriteUInt8(V.A);
	}
	static bool Read(FNetReader& R, FColor& V, IObjectReferenceMap&)
	{
		FColor Out;
		if (!R.ReadUInt8(Out.R) || !R.ReadUInt8(Out.G) || !R.ReadUInt8(Out.B) || !R.ReadUInt8(Out.A))
		{
			return false;
		}
		V = Out;
		return true;
	}
};

// Scoped 8-bit enumerations; a value that names no enumerator is malformed.
template <class E>
struct TPropertyTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
	// Write sends one byte and HashValue reads one byte, so a wider enumeration would lose its
	// upper bits.
	static_assert(sizeof(E) == 1, "reflected enumerations are 8-bit");
	static FPropertyType Make()
	{
		FPropertyType T = MakeBasicPropertyType<E>(EPropertyKind::Enum, "enum");
		// Generic code that has only the table reaches the enumerators through this.
		T.Enum = &StaticEnum<E>;
		return T;
	}
	static void Write(FNetWriter& W, const E& V, const IObjectReferenceMap&) { W.WriteUInt8(static_cast<uint8>(V)); }
	static bool Read(FNetReader& R, E& V, IObjectReferenceMap&)
	{
		uint8 Raw = 0;
		// Checked as a raw number before the cast: with enumerators 0 to 2, a received 7 is
		// refused and V stays as it was.
		if (!R.ReadUInt8(Raw) || !IsValidEnumValue(StaticEnum<E>(), Raw))
		{
			return false;
		}
		V = static_cast<E>(Raw);
		return true;
	}
};

// Declared as free functions because UObject and UClass are only forward declared in this header,
// so the traits cannot call their members here.
bool ObjectIsA(const UObject* Object, const UClass* Class);
bool ClassIsChildOf(const UClass* Class, const UClass* Base);

// References to objects. A reference that arrives naming an object of the wrong class is malformed.
template <class T>
struct TPropertyTraits<T*, std::enable_if_t<std::is_class_v<T>>>
{
	static void ClearRefs(void* Value, const FShouldClearReference& ShouldClear)
	{
		// Taken by reference, so that the assignment below changes the owner's field and not a
		// copy of the pointer.
		T*& Ref = *static_cast<T**>(Value);
		if (Ref && ShouldClear(Ref))
		{
			Ref = nullptr;
		}
	}
	static FPropertyType Make()
	{
		FPropertyType Type = MakeBasicPropertyType<T*>(EPropertyKind::Object, "object reference");
		Type.ClearReferences = &ClearRefs;
		// StaticClass runs when the class is asked for, not while this table is being made.
		Type.MetaClass = [] { return T::StaticClass(); };
		// Reads the field as the T* it really is and then converts to UObject*, letting the
		// compiler apply any base class adjustment.
		Type.GetObject = [](const void* Value) -> UObject* { return *static_cast<T* const*>(Value); };
		// This cast checks nothing, so the caller must first make sure that Object is null or of
		// MetaClass.
		Type.SetObject = [](void* Value, UObject* Object) { *static_cast<T**>(Value) = static_cast<T*>(Object); };
		return Type;
	}
	static void Write(FNetWriter& W, T* const& V, const IObjectReferenceMap& Map) { Map.WriteObject(W, V); }
	static bool Read(FNetReader& R, T*& V, IObjectReferenceMap& Map)
	{
		UObject* Object = nullptr;
		// Null passes, because a well-formed reference to an object not present here reads as
		// null. A non-null object must be a T before the static_cast below, which does not verify
		// it.
		if (!Map.ReadObject(R, Object) || (Object && !ObjectIsA(Object, T::StaticClass())))
		{
			return false;
		}
		V = static_cast<T*>(Object);
		return true;
	}
};

template <class T>
struct TPropertyTraits<TSubclassOf<T>>
{
	static FPropertyType Make()
	{
		FPropertyType Type = MakeBasicPropertyType<TSubclassOf<T>>(EPropertyKind::Class, "TSubclassOf");
		// ClearReferences stays null for class references, so a collection skips them.
		Type.MetaClass = [] { return T::StaticClass(); };
		return Type;
	}
	static void Write(FNetWriter& W, const TSubclassOf<T>& V, const IObjectReferenceMap& Map)
	{
		Map.WriteClass(W, V.GetRaw());
	}
	static bool Read(FNetReader& R, TSubclassOf<T>& V, IObjectReferenceMap& Map)
	{
		UClass* Class = nullptr;
		// A null class is accepted as an empty reference; any other must be T or derived from it.
		if (!Map.ReadClass(R, Class) || (Class && !ClassIsChildOf(Class, T::StaticClass())))
		{
			return false;
		}
		V = TSubclassOf<T>(Class);
		return true;
	}
};

template <class E>
struct TPropertyTraits<TArray<E>>
{
	static FPropertyType Make()
	{
		FPropertyType Type = MakeBasicPropertyType<TArray<E>>(EPropertyKind::Array, "TArray");
		Type.Inner = PropertyTypeOf<E>();
		// An array of plain values such as TArray<int32> leaves ClearReferences null, so a
		// collection skips the property without visiting its elements.
		if (Type.Inner->ClearReferences)
		{
			Type.ClearReferences = [](void* Value, const FShouldClearReference& ShouldClear) {
				for (E& Element : *static_cast<TArray<E>*>(Value))
				{
					// The element's table is fetched again instead of being captured, because only
					// a lambda without captures converts to a function pointer. A cleared element
					// becomes null but stays in the array, so indices do not shift.
					PropertyTypeOf<E>()->ClearReferences(&Element, ShouldClear);
				}
			};
		}
		Type.ArrayNum = [](const void* A) { return static_cast<const TArray<E>*>(A)->Num(); };
		Type.ArrayResize = [](void* A, int32 N) { static_cast<TArray<E>*>(A)->SetNum(N); };
		// Points into the array's own storage, so do not keep it across ArrayResize.
		Type.ArrayAt = [](void* A, int32 I) -> void* { return &(*static_cast<TArray<E>*>(A))[I]; };
		return Type;
	}
	static void Write(FNetWriter& W, const TArray<E>& V, const IObjectReferenceMap& Map)
	{
		// The count goes first, because Read sizes the array and checks the bounds before it reads
		// any element.
		W.WritePackedUInt32(static_cast<uint32>(V.Num()));
		for (const E& Element : V)
		{
			TPropertyTraits<E>::Write(W, Element, Map);
		}
	}
	static bool Read(FNetReader& R, TArray<E>& V, IObjectReferenceMap& Map)
	{
		// With 10 bytes left, a count of 11 is refused; 65537 is refused however many bytes
		// remain, while 65536 is still within the limit.
		uint32 Num = 0;
		// Each element takes at least one byte, so a count beyond what is left is a lie, not an allocation.
		if (!R.ReadPackedUInt32(Num) || Num > MaxNetArrayNum || Num > R.Remaining())
		{
			return false;
		}
		// Elements are read into a separate array and moved over at the end, so a failure at the
		// last element leaves V untouched.
		TArray<E> Out;
		Out.SetNum(static_cast<int32>(Num));
		for (E& Element : Out)
		{
			if (!TPropertyTraits<E>::Read(R, Element, Map))
			{
				return false;
			}
		}
		V = std::move(Out);
		return true;
	}
};

template <class K, class V>
struct TPropertyTraits<TMap<K, V>>
{
	static FPropertyType Make()
	{
		FPropertyType Type = MakeBasicPropertyType<TMap<K, V>>(EPropertyKind::Map, "TMap");
		Type.Inner = PropertyTypeOf<K>();
		Type.ValueInner = PropertyTypeOf<V>();
		// Depends on the value type alone. The pair stays in the map when its value is cleared to
		// null.
		if (Type.ValueInner->ClearReferences)
		{
			Type.ClearReferences = [](void* Value, const FShouldClearReference& ShouldClear) {
				for (auto& Pair : *static_cast<TMap<K, V>*>(Value))
				{
					PropertyTypeOf<V>()->ClearReferences(&Pair.Value, ShouldClear);
				}
			};
		}
		return Type;
	}
	static void Write(FNetWriter& W, const TMap<K, V>& Map, const IObjectReferenceMap& Refs)
	{
		W.WritePackedUInt32(static_cast<uint32>(Map.Num()));
		for (const auto& Pair : Map)
		{
			// Key then value for each pair, in the map's iteration order; Read relies on this
			// alternation.
			TPropertyTraits<K>::Write(W, Pair.Key, Refs);
			TPropertyTraits<V>::Write(W, Pair.Value, Refs);
		}
	}
	static bool Read(FNetReader& R, TMap<K, V>& Map, IObjectReferenceMap& Refs)
	{
		uint32 Num = 0;
		// The same limits as for arrays, counted in pairs. They are checked before the loop, so a
		// false count cannot drive it.
		if (!R.ReadPackedUInt32(Num) || Num > MaxNetArrayNum || Num > R.Remaining())
		{
			return false;
		}
		TMap<K, V> Out;
		for (uint32 I = 0; I < Num; ++I)
		{
			// The braces give scalars and pointers a zero value instead of an indeterminate one
			// before Read fills them.
			K Key{};
			V Value{};
			if (!TPropertyTraits<K>::Read(R, Key, Refs) || !TPropertyTraits<V>::Read(R, Value, Refs))
			{
				return false;
			}
			Out.Add(Key, Value);
		}
		// Replaces the whole map, so keys that the message does not contain are gone afterwards.
		Map = std::move(Out);
		return true;
	}
};

// Records: compared, sent and cleaned field by field through their reflected description.
bool RecordIdentical(UScriptStruct* Struct, const void* A, const void* B);
void RecordNetSerialize(UScriptStruct* Struct, FNetWriter& W, const void* Value, const IObjectReferenceMap& Map);
bool RecordNetDeserialize(UScriptStruct* Struct, FNetReader& R, void* Value, IObjectReferenceMap& Map);
void RecordClearReferences(UScriptStruct* Struct, void* Value, const FShouldClearReference& ShouldClear);

// Chosen for any type with a StaticStruct that returns UScriptStruct*, so a new record needs no
// specialization of its own.
template <CRecord S>
struct TPropertyTraits<S>
{
	static FPropertyType Make()
	{
		// Built by hand rather than with MakeBasicPropertyType, whose Identical would require an
		// operator== on S. Comparison goes through the reflected description instead, while Copy
		// uses the record's own assignment.
		FPropertyType Type{EPropertyKind::Struct, "record",
			[](const void* A, const void* B) { return RecordIdentical(S::StaticStruct(), A, B); },
			&PropertyTypeDetail::Copy<S>};
		Type.NetSerialize = [](FNetWriter& W, const void* V, const IObjectReferenceMap& M) {
			RecordNetSerialize(S::StaticStruct(), W, V, M);
		};
		Type.NetDeserialize = [](FNetReader& R, void* V, IObjectReferenceMap& M) {
			return RecordNetDeserialize(S::StaticStruct(), R, V, M);
		};
		// Set for every record, even one without references, because the table is made without
		// looking at the fields.
		Type.ClearReferences = [](void* V, const FShouldClearReference& C) {
			RecordClearReferences(S::StaticStruct(), V, C);
		};
		// HashValue and CanHashType follow this to reach the members of a nested record.
		Type.Struct = &S::StaticStruct;
		return Type;
	}
	// Arrays and maps call the typed Write and Read of their elements directly, so records offer
	// these next to the table's entries. Both routes end in the same functions.
	static void Write(FNetWriter& W, const S& V, const IObjectReferenceMap& M)
	{
		RecordNetSerialize(S::StaticStruct(), W, &V, M);
	}
	static bool Read(FNetReader& R, S& V, IObjectReferenceMap& M)
	{
		return RecordNetDeserialize(S::StaticStruct(), R, &V, M);
	}
};

// Delegates are bound per machine and never travel or compare.
template <class D>
concept CDelegate = requires
{
	typename D::IsEngineDelegate;
};

template <CDelegate D>
struct TPropertyTraits<D>
{
	static FPropertyType Make()
	{
		// Identical answers false even for a delegate compared with itself, so equality must not
		// be used to detect changes. The network functions stay null, and callers have to test for
		// that before sending.
		return FPropertyType{EPropertyKind::Delegate, "delegate", [](const void*, const void*) { return false; },
			&PropertyTypeDetail::Copy<D>};
	}
};

template <class V>
const FPropertyType* PropertyTypeOf()
{
	// One table per type, made on first use and kept until the program ends. Its address serves as
	// the type's identity: ContainerPtrToValuePtr compares these pointers to decide whether a
	// property holds a V, so a copied table would not match.
	static const FPropertyType Type = TPropertyTraits<V>::Make();
	return &Type;
}
