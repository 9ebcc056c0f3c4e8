#pragma once

#include "engine/object/ObjectFlags.h"
#include "engine/object/PropertyType.h"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>

class UClass;
class UObject;

// One parameter of a reflected function: its name, type and place in the parameter block.
struct FFunctionParam
{
	FName Name;
	const FPropertyType* Type;
	size_t Offset;
	uint64 Flags; // CPF_Parm, with CPF_OutParm or CPF_ReturnParm
};

// Identifies the C++ type of a parameter block, so a caller's block can be checked against the function's.
using FParmsTypeKey = const void*;
template <class TTuple>
FParmsTypeKey ParmsTypeKeyOf()
{
	static const char Key = 0;
	return &Key;
}

enum class EFunctionCallResult : uint8
{
	Ran,
	NoBody,
	ValidationFailed
};

// A reflected function: found by name on a class, called with a parameter block (a tuple of its parameters,
// the return value last).
class UFunction
{
public:
	using FInvoker = std::function<void(UObject*, void*)>;
	using FValidator = std::function<bool(UObject*, void*)>;
	using FParmsFactory = std::function<std::shared_ptr<void>()>;

	FName GetFName() const { return Name; }
	const FString& GetName() const { return Name.ToString(); }
	uint32 GetFlags() const { return Flags; }
	bool HasAnyFunctionFlags(uint32 Mask) const { return (Flags & Mask) != 0; }
	UClass* GetOwnerClass() const { return OwnerClass; }
	const TArray<FFunctionParam>& GetParams() const { return Params; }
	FParmsTypeKey GetParmsTypeKey() const { return ParmsKey; }
	bool HasBody() const { return static_cast<bool>(Invoker); }
	// The name its validation reports when it refuses a call: "Server_MoveForwardCam_Validate".
	FString GetValidateName() const { return GetName() + "_Validate"; }

	std::shared_ptr<void> NewParms() const { return ParmsFactory(); }
	// Runs the validation (when the function has one) and then the body; nothing runs when the check refuses.
	EFunctionCallResult Call(UObject* Object, void* Parms) const;

	// Written by the class builder only.
	FName Name;
	// A console command's one line for the console's help.
	FString Description;
	// A console command's longer help, made when asked (a list that depends on the object), or none.
	std::function<FString(const UObject*)> Details;
	// A console command's candidates for its next argument, given the arguments typed before it, or none.
	std::function<TArray<FString>(const UObject*, const TArray<FString>&)> Completions;
	uint32 Flags = FUNC_None;
	UClass* OwnerClass = nullptr;
	TArray<FFunctionParam> Params;
	FParmsTypeKey ParmsKey = nullptr;
	FParmsFactory ParmsFactory;
	FInvoker Invoker;
	FValidator Validator;
};

namespace FunctionDetail
{
template <class TTuple, size_t... I>
TArray<FFunctionParam> DescribeParams(
	const std::initializer_list<const char*>& Names, uint64 LastFlags, std::index_sequence<I...>)
{
	TArray<FFunctionParam> Params;
	const TTuple Probe{};
	const char* Base = reinterpret_cast<const char*>(&Probe);
	[[maybe_unused]] const auto NameAt = [&](size_t Index) {
		return Index < Names.size() ? FName(Names.begin()[Index]) : FName(("Param" + std::to_string(Index)).c_str());
	};
	(Params.Add(FFunctionParam{NameAt(I), PropertyTypeOf<std::tuple_element_t<I, TTuple>>(),
		 size_t(reinterpret_cast<const char*>(&std::get<I>(Probe)) - Base),
		 (I + 1 == sizeof...(I) ? LastFlags : uint64(CPF_Parm))}),
		...);
	return Params;
}
}

// Fills the parts of a function that follow from its C++ parameter list.
template <class... TArgs>
void DescribeFunctionSignature(
	UFunction& Function, std::initializer_list<const char*> ParamNames, bool bHasReturnValue = false)
{
	using FParms = std::tuple<std::decay_t<TArgs>...>;
	Function.Params = FunctionDetail::DescribeParams<FParms>(
		ParamNames, bHasReturnValue ? (CPF_Parm | CPF_ReturnParm) : CPF_Parm, std::index_sequence_for<TArgs...>{});
	Function.ParmsKey = ParmsTypeKeyOf<FParms>();
	Function.ParmsFactory = [] {
		return std::shared_ptr<void>(new FParms(), [](void* P) { delete static_cast<FParms*>(P); });
	};
}
