/*
 * Builds the type object of a reflected record once and describes its fields. StaticStruct calls
 * BuildStruct, which registers the object and then lets the record's DescribeStruct fill it
 * through a TStructBuilder. Fields keep the order of the Property calls, and the other record
 * operations rely on that order.
 */
#pragma once

#include "engine/object/ClassBuilder.h"

// Declares a reflected record: its type object and the one function that describes its fields.
#define DECLARE_STRUCT(TStruct)           \
	static UScriptStruct* StaticStruct(); \
	static void DescribeStruct(TStructBuilder<TStruct>& Struct);

template <class S>
class TStructBuilder
{
public:
	explicit TStructBuilder(UScriptStruct& InStruct) : Struct(InStruct) {}

	template <class V>
	TStructBuilder& Property(const char* Name, V S::*Member, uint64 PropertyFlags = CPF_None)
	{
		Struct.AddProperty(std::make_unique<TMemberProperty<S, V>>(FName(Name), PropertyFlags, Member));
		return *this;
	}
	TStructBuilder& Hash(uint32 (*HashFunction)(const void*))
	{
		Struct.Hash = HashFunction;
		return *this;
	}

private:
	UScriptStruct& Struct;
};

template <class S>
UScriptStruct* BuildStruct(const char* CppName, const char* Package)
{
	auto NewStruct =
		std::make_unique<UScriptStruct>(FName(*StripPrefixLetter(CppName)), FString(Package), FString(CppName));
	NewStruct->Size = sizeof(S);
	// The typed deleter runs S's destructor although the caller holds only a void pointer.
	NewStruct->New = [] { return std::shared_ptr<void>(new S(), [](void* P) { delete static_cast<S*>(P); }); };
	NewStruct->CopyValue = [](void* Dest, const void* Source) {
		*static_cast<S*>(Dest) = *static_cast<const S*>(Source);
	};
	// The registry takes ownership before the fields are added, so the builder works on the
	// registered object.
	UScriptStruct* Registered = FTypeRegistry::Get().AddStruct(std::move(NewStruct));
	TStructBuilder<S> Builder(*Registered);
	S::DescribeStruct(Builder);
	return Registered;
}

// The namespace-scope pointer forces registration at load even if nobody calls StaticStruct.
// DescribeStruct runs inside the initialization of the function's static, so it must not call its
// own StaticStruct.
#define IMPLEMENT_STRUCT(TStruct, Package)                                            \
	UScriptStruct* TStruct::StaticStruct()                                            \
	{                                                                                 \
		static UScriptStruct* const Struct = BuildStruct<TStruct>(#TStruct, Package); \
		return Struct;                                                                \
	}                                                                                 \
	static UScriptStruct* const TStruct##_RegisteredAtLoad = TStruct::StaticStruct();
