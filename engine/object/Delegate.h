#pragma once

#include "engine/object/WeakObjectPtr.h"

#include <string_view>
#include <tuple>
#include <vector>

// A multicast delegate bound to reflected functions by name, as content binds events: each binding is an object and
// the name of one of its functions, which must take the delegate's parameters. Bindings to destroyed objects are
// passed over.
template <class... TArgs>
class TDynamicMulticastDelegate
{
public:
	using IsEngineDelegate = void;

	// False (and nothing bound) when the object has no such function or its parameters differ.
	bool AddDynamicByName(UObject* Object, FName FunctionName)
	{
		UFunction* Function = Object ? Object->FindFunction(FunctionName) : nullptr;
		if (!Function || Function->GetParmsTypeKey() != ParmsTypeKeyOf<std::tuple<std::decay_t<TArgs>...>>())
		{
			if (Object)
			{
				Object->GetLog().Error("cannot bind {} of {}: no reflected function with these parameters",
					FunctionName.ToString(), Object->GetName());
			}
			return false;
		}
		Bindings.push_back(FBinding{TWeakObjectPtr<UObject>(Object), FunctionName});
		return true;
	}
	void RemoveAll(const UObject* Object)
	{
		std::erase_if(Bindings, [&](const FBinding& B) { return B.Object.Get() == Object; });
	}
	void Clear() { Bindings.clear(); }
	bool IsBound() const { return !Bindings.empty(); }
	int32 NumBindings() const { return static_cast<int32>(Bindings.size()); }

	void Broadcast(TArgs... Args) const
	{
		const std::vector<FBinding> Snapshot = Bindings;
		for (const FBinding& Binding : Snapshot)
		{
			if (UObject* Object = Binding.Object.Get())
			{
				std::tuple<std::decay_t<TArgs>...> Parms{Args...};
				Object->ProcessEvent(Object->FindFunction(Binding.FunctionName), &Parms);
			}
		}
	}

	friend bool operator==(const TDynamicMulticastDelegate&, const TDynamicMulticastDelegate&) { return false; }

private:
	struct FBinding
	{
		TWeakObjectPtr<UObject> Object;
		FName FunctionName;
	};
	std::vector<FBinding> Bindings;
};

// "&APlanet::OnPlanetAtmosphereBeginOverlap" -> "OnPlanetAtmosphereBeginOverlap"
constexpr std::string_view FunctionNameOfMember(std::string_view Qualified)
{
	const size_t Colon = Qualified.rfind(':');
	return Colon == std::string_view::npos ? Qualified : Qualified.substr(Colon + 1);
}

// Binds by the function's name, as the engine's macro of the same name does.
#define AddDynamic(Object, MemberFunction) \
	AddDynamicByName(Object, FName(std::string(FunctionNameOfMember(#MemberFunction)).c_str()))

using FSimpleDynamicMulticastDelegate = TDynamicMulticastDelegate<>;
