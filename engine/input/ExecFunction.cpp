/*
 * Finds a console command on an object's class chain and calls it with parameters parsed from
 * text. CallExecFunction creates the parameter block, ReadParam picks a parser by the reflected
 * type of each input, and ReadWord stores the result at the parameter's offset. ProcessEvent runs
 * only after the whole text has been accepted, so a bad argument never leads to a call.
 */
#include "engine/input/ExecFunction.h"

#include "engine/input/ConsoleArguments.h"
#include "engine/object/Class.h"
#include "engine/object/Object.h"

#include <memory>

namespace
{
// Return parameters after Index do not count: with an FString input followed by a return value,
// the string is still last and takes the rest of the line.
bool IsLastInput(const TArray<FFunctionParam>& Params, int32 Index)
{
	for (int32 Next = Index + 1; Next < Params.Num(); ++Next)
	{
		if ((Params[Next].Flags & CPF_ReturnParm) == 0)
		{
			return false;
		}
	}
	return true;
}

// V must already have been matched against Param.Type; the cast itself checks nothing.
template <class V>
V& ValueAt(void* Parms, const FFunctionParam& Param)
{
	return *reinterpret_cast<V*>(static_cast<char*>(Parms) + Param.Offset);
}

template <class V, class FParse>
bool ReadWord(FConsoleArguments& Args, void* Parms, const FFunctionParam& Param, const char* Expected, FParse Parse,
	FString& OutError)
{
	const std::optional<FString> Word = Args.NextWord();
	// A missing word becomes an empty optional of the parser's own result type, so missing and
	// malformed words share one failure path. Only a malformed word is quoted in the message.
	const auto Value = Word ? Parse(*Word) : decltype(Parse(FString()))();
	if (!Value)
	{
		OutError = FString::Printf("%s expects %s", *Param.Name.ToString(), Expected);
		if (Word)
		{
			OutError += FString(", not \"") + *Word + "\"";
		}
		return false;
	}
	ValueAt<V>(Parms, Param) = *Value;
	return true;
}

bool ReadParam(FConsoleArguments& Args, void* Parms, const FFunctionParam& Param, bool bLast, FString& OutError)
{
	if (Param.Type == PropertyTypeOf<int32>())
	{
		return ReadWord<int32>(Args, Parms, Param, "a whole number", ParseInt32, OutError);
	}
	if (Param.Type == PropertyTypeOf<float>())
	{
		return ReadWord<float>(Args, Parms, Param, "a number", ParseFiniteFloat, OutError);
	}
	if (Param.Type == PropertyTypeOf<bool>())
	{
		return ReadWord<bool>(Args, Parms, Param, "true or false", ParseBool, OutError);
	}
	if (Param.Type == PropertyTypeOf<FName>())
	{
		return ReadWord<FName>(
			Args, Parms, Param, "a name", [](const FString& W) { return std::optional<FName>(FName(W)); }, OutError);
	}
	if (Param.Type == PropertyTypeOf<FString>())
	{
		if (bLast)
		{
			ValueAt<FString>(Parms, Param) = Args.Rest();
			return true;
		}
		return ReadWord<FString>(
			Args, Parms, Param, "a word", [](const FString& W) { return std::optional<FString>(W); }, OutError);
	}
	OutError = FString::Printf(
		"parameter %s has a type the console cannot write (%s)", *Param.Name.ToString(), Param.Type->TypeName);
	return false;
}
}

UFunction* FindExecFunction(const UObject& Object, const FString& CommandName)
{
	const FString Wanted = CommandName.ToLower();
	// A function of the wanted name without FUNC_Exec does not end the search; one with the flag
	// further up the chain is still found.
	for (const UClass* Class = Object.GetClass(); Class; Class = Class->GetSuperClass())
	{
		for (const std::unique_ptr<UFunction>& Function : Class->GetOwnFunctions())
		{
			if (Function->HasAnyFunctionFlags(FUNC_Exec) && Function->GetName().ToLower() == Wanted)
			{
				return Function.get();
			}
		}
	}
	return nullptr;
}

bool CallExecFunction(UObject& Object, UFunction& Function, std::string_view Arguments, FString& OutError)
{
	if (!Function.ParmsFactory)
	{
		OutError = "the function has no parameter description";
		return false;
	}
	const std::shared_ptr<void> Parms = Function.NewParms();
	FConsoleArguments Args(Arguments);
	const TArray<FFunctionParam>& Params = Function.GetParams();
	for (int32 Index = 0; Index < Params.Num(); ++Index)
	{
		if ((Params[Index].Flags & CPF_ReturnParm) == 0 &&
			!ReadParam(Args, Parms.get(), Params[Index], IsLastInput(Params, Index), OutError))
		{
			// An open quote can swallow the words meant for later parameters, so the hint points
			// at the likelier cause.
			if (Args.HasUnclosedQuote())
			{
				OutError += " (a quote is not closed)";
			}
			return false;
		}
	}
	// For a single int32 parameter, "5 6" reads the 5 and is refused here because of the 6.
	if (!Args.IsEmpty())
	{
		OutError = FString("too many arguments: \"") + Args.Rest() + "\"";
		return false;
	}
	Object.ProcessEvent(&Function, Parms.get());
	return true;
}
