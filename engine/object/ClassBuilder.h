#pragma once

#include "engine/object/Object.h"
#include "engine/object/TypeRegistry.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ClassBuilderDetail
{
// Calls Fn with the first sizeof...(I) elements of the block; stores the result in the last one when there is one.
template <class T, class R, class FFn, class TTuple, size_t... I>
void InvokeWithBlock(T* Object, FFn Fn, TTuple& Parms, std::index_sequence<I...>)
{
	if constexpr (std::is_void_v<R>)
	{
		(Object->*Fn)(std::get<I>(Parms)...);
	}
	else
	{
		std::get<sizeof...(I)>(Parms) = (Object->*Fn)(std::get<I>(Parms)...);
	}
}

template <class T, class R, class FFn, class... TArgs>
UFunction::FInvoker MakeInvoker(FFn Fn)
{
	using FParms = std::conditional_t<std::is_void_v<R>, std::tuple<std::decay_t<TArgs>...>,
		std::tuple<std::decay_t<TArgs>..., R>>;
	return [Fn](UObject* Object, void* Parms) {
		InvokeWithBlock<T, R>(
			static_cast<T*>(Object), Fn, *static_cast<FParms*>(Parms), std::index_sequence_for<TArgs...>{});
	};
}

template <class T, class FFn, class... TArgs>
UFunction::FValidator MakeValidator(FFn Fn)
{
	using FParms = std::tuple<std::decay_t<TArgs>...>;
	return [Fn](UObject* Object, void* Parms) {
		return std::apply(
			[&](auto&... A) { return (static_cast<T*>(Object)->*Fn)(A...); }, *static_cast<FParms*>(Parms));
	};
}
}

// The one description of a class: its flags, properties, callable functions, content events and remote calls.
// Mistakes (a name used twice, a notify without a callback, a validated call without a check, an override that
// does not match what it overrides) are collected and stop the program at load with a clear message.
template <class T>
class TClassBuilder
{
public:
	explicit TClassBuilder(UClass& InClass) : Class(InClass) {}

	TClassBuilder& Flags(EClassFlags ClassFlags)
	{
		Class.ClassFlags |= ClassFlags;
		return *this;
	}
	TClassBuilder& Config(const char* ConfigName)
	{
		Class.ConfigName = FName(ConfigName);
		return *this;
	}

	template <class V>
	TClassBuilder& Property(
		const char* Name, V T::*Member, uint64 PropertyFlags = CPF_None, const char* RepNotify = nullptr)
	{
		if (!ClaimName(Name))
		{
			return *this;
		}
		if (((PropertyFlags & CPF_RepNotify) != 0) != (RepNotify != nullptr))
		{
			Errors.push_back(std::string(Name) + ": a replication callback needs CPF_RepNotify and a function name");
		}
		auto Prop = std::make_unique<TMemberProperty<T, V>>(FName(Name), PropertyFlags, Member);
		if (RepNotify)
		{
			Prop->SetRepNotifyFunc(FName(RepNotify));
			PendingNotifies.push_back(RepNotify);
		}
		Class.AddProperty(std::move(Prop));
		return *this;
	}

	// A native function with a body, found by name.
	template <class R, class... TArgs>
	TClassBuilder& Function(const char* Name, R (T::*Fn)(TArgs...), uint32 FunctionFlags = FUNC_None,
		std::initializer_list<const char*> ParamNames = {})
	{
		return AddNative<R, TArgs...>(Name, Fn, FunctionFlags, ParamNames);
	}
	template <class R, class... TArgs>
	TClassBuilder& Function(const char* Name, R (T::*Fn)(TArgs...) const, uint32 FunctionFlags = FUNC_None,
		std::initializer_list<const char*> ParamNames = {})
	{
		return AddNative<R, TArgs...>(Name, Fn, FunctionFlags | FUNC_Const, ParamNames);
	}

	// A console command (FUNC_Exec, with any further flags) and its line in the console's help.
	template <class R, class... TArgs>
	TClassBuilder& Command(const char* Name, R (T::*Fn)(TArgs...), const char* Description,
		std::initializer_list<const char*> ParamNames = {}, uint32 FunctionFlags = FUNC_None)
	{
		AddNative<R, TArgs...>(Name, Fn, FunctionFlags | FUNC_Exec, ParamNames);
		if (UFunction* F = Class.FindFunctionByName(FName(Name)); F && F->GetOwnerClass() == &Class)
		{
			F->Description = Description;
		}
		return *this;
	}

	// The longer help of a console command described above: Fn makes it for the object asked about.
	TClassBuilder& CommandDetails(const char* Name, FString (T::*Fn)() const)
	{
		UFunction* F = Class.FindFunctionByName(FName(Name));
		if (!F || F->GetOwnerClass() != &Class || !F->HasAnyFunctionFlags(FUNC_Exec))
		{
			Errors.push_back(std::string(Name) + ": no console command of this class to give details for");
			return *this;
		}
		F->Details = [Fn](const UObject* Object) { return (static_cast<const T*>(Object)->*Fn)(); };
		return *this;
	}

	// The candidates for a console command's next argument: Fn is given the arguments typed before it.
	TClassBuilder& CommandCompletions(const char* Name, TArray<FString> (T::*Fn)(const TArray<FString>&) const)
	{
		UFunction* F = Class.FindFunctionByName(FName(Name));
		if (!F || F->GetOwnerClass() != &Class || !F->HasAnyFunctionFlags(FUNC_Exec))
		{
			Errors.push_back(std::string(Name) + ": no console command of this class to complete");
			return *this;
		}
		F->Completions = [Fn](const UObject* Object, const TArray<FString>& Typed) {
			return (static_cast<const T*>(Object)->*Fn)(Typed);
		};
		return *this;
	}

	// A content event: declared here, implemented (or not) by content subclasses.
	template <class... TArgs>
	TClassBuilder& Event(
		const char* Name, uint32 FunctionFlags = FUNC_None, std::initializer_list<const char*> ParamNames = {})
	{
		if (UFunction* F = NewFunction(Name, FunctionFlags | FUNC_BlueprintEvent))
		{
			DescribeFunctionSignature<TArgs...>(*F, ParamNames);
		}
		return *this;
	}

	// A remote call; Implementation is the body that runs on the receiving machine.
	template <class... TArgs>
	TClassBuilder& RemoteCall(const char* Name, void (T::*Implementation)(TArgs...), uint32 FunctionFlags,
		std::type_identity_t<bool (T::*)(TArgs...)> Validate = nullptr,
		std::initializer_list<const char*> ParamNames = {})
	{
		const bool bNeedsCheck = (FunctionFlags & FUNC_NetValidate) != 0;
		if (bNeedsCheck != (Validate != nullptr))
		{
			Errors.push_back(std::string(Name) + ": FUNC_NetValidate and a validation function go together");
		}
		if ((FunctionFlags & (FUNC_NetServer | FUNC_NetClient | FUNC_NetMulticast)) == 0)
		{
			Errors.push_back(std::string(Name) + ": a remote call needs a direction");
		}
		if (UFunction* F = NewFunction(Name, FunctionFlags | FUNC_Net | FUNC_Native))
		{
			DescribeFunctionSignature<TArgs...>(*F, ParamNames);
			F->Invoker = ClassBuilderDetail::MakeInvoker<T, void, decltype(Implementation), TArgs...>(Implementation);
			if (Validate)
			{
				F->Validator = ClassBuilderDetail::MakeValidator<T, decltype(Validate), TArgs...>(Validate);
			}
		}
		return *this;
	}

	// A content subclass's body for a content event that a base class declares.
	template <class... TArgs>
	TClassBuilder& Implements(const char* Name, void (T::*Fn)(TArgs...))
	{
		UClass* Super = Class.GetSuperClass();
		UFunction* Declared = Super ? Super->FindFunctionByName(FName(Name)) : nullptr;
		if (!Declared || !Declared->HasAnyFunctionFlags(FUNC_BlueprintEvent))
		{
			Errors.push_back(std::string(Name) + ": no content event of that name to implement");
			return *this;
		}
		if (Declared->GetParmsTypeKey() != ParmsTypeKeyOf<std::tuple<std::decay_t<TArgs>...>>())
		{
			Errors.push_back(std::string(Name) + ": parameters differ from the declared event");
			return *this;
		}
		if (UFunction* F = NewFunction(Name, Declared->GetFlags()))
		{
			F->Params = Declared->Params;
			F->ParmsKey = Declared->ParmsKey;
			F->ParmsFactory = Declared->ParmsFactory;
			F->Invoker = ClassBuilderDetail::MakeInvoker<T, void, decltype(Fn), TArgs...>(Fn);
		}
		return *this;
	}

	// Problems found while describing; empty when the description is sound.
	std::vector<std::string> Finish()
	{
		for (const std::string& Notify : PendingNotifies)
		{
			if (!Class.FindFunctionByName(FName(Notify.c_str())))
			{
				Errors.push_back("replication callback " + Notify + " is not a reflected function");
			}
		}
		return Errors;
	}

private:
	template <class R, class... TArgs, class FFn>
	TClassBuilder& AddNative(
		const char* Name, FFn Fn, uint32 FunctionFlags, std::initializer_list<const char*> ParamNames)
	{
		if (UFunction* F = NewFunction(Name, FunctionFlags | FUNC_Native))
		{
			if constexpr (std::is_void_v<R>)
			{
				DescribeFunctionSignature<TArgs...>(*F, ParamNames);
			}
			else
			{
				DescribeFunctionSignature<TArgs..., R>(*F, ParamNames, true);
			}
			F->Invoker = ClassBuilderDetail::MakeInvoker<T, R, FFn, TArgs...>(Fn);
		}
		return *this;
	}

	UFunction* NewFunction(const char* Name, uint32 FunctionFlags)
	{
		if (!ClaimName(Name))
		{
			return nullptr;
		}
		auto F = std::make_unique<UFunction>();
		F->Name = FName(Name);
		F->Flags = FunctionFlags;
		return Class.AddFunction(std::move(F));
	}

	bool ClaimName(const char* Name)
	{
		for (const std::string& Used : UsedNames)
		{
			if (Used == Name)
			{
				Errors.push_back(std::string("name used twice: ") + Name);
				return false;
			}
		}
		UsedNames.emplace_back(Name);
		return true;
	}

	UClass& Class;
	std::vector<std::string> UsedNames;
	std::vector<std::string> PendingNotifies;
	std::vector<std::string> Errors;
};

[[noreturn]] void FailClassDescription(const FString& ClassName, const std::vector<std::string>& Errors);

// "AHyperroute" registers as "Hyperroute".
FString StripPrefixLetter(const char* CppName);

template <class T>
UClass* BuildClass(const char* CppName, const char* Package)
{
	auto NewClass = std::make_unique<UClass>(FName(*StripPrefixLetter(CppName)), FString(Package), FString(CppName));
	if constexpr (!std::is_same_v<T, UObject>)
	{
		NewClass->SetSuperClass(T::Super::StaticClass());
	}
	if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
	{
		NewClass->Factory = [] { return static_cast<UObject*>(new T()); };
	}
	UClass* Registered = FTypeRegistry::Get().AddClass(std::move(NewClass));
	TClassBuilder<T> Builder(*Registered);
	T::DescribeClass(Builder);
	if (const std::vector<std::string> Errors = Builder.Finish(); !Errors.empty())
	{
		FailClassDescription(Registered->GetCppName(), Errors);
	}
	return Registered;
}

// Defines the class object, built on first use; the registrar builds it at load, so that the registry can find
// every class by name (a client spawns what the server names) before the first map starts.
#define IMPLEMENT_CLASS(TClass, Package)                                   \
	UClass* TClass::StaticClass()                                          \
	{                                                                      \
		static UClass* const Class = BuildClass<TClass>(#TClass, Package); \
		return Class;                                                      \
	}                                                                      \
	static UClass* const TClass##_RegisteredAtLoad = TClass::StaticClass();
