#pragma once

#include "engine/core/Log.h"
#include "engine/core/Name.h"
#include "engine/object/Class.h"
#include "engine/object/SubclassOf.h"

#include <tuple>
#include <type_traits>

class FMachine;
class UWorld;
template <class T>
class TClassBuilder;

// Declares a reflected class: its base, its class object and the one function that describes it.
#define DECLARE_CLASS(TClass, TSuperClass) \
public:                                    \
	using Super = TSuperClass;             \
	using ThisClass = TClass;              \
	static UClass* StaticClass();          \
	static void DescribeClass(TClassBuilder<TClass>& Class);

// Where a remote call runs, as decided by the machine that makes it.
namespace FunctionCallspace
{
enum Type : int32
{
	Absorbed = 0,
	Remote = 1,
	Local = 2
};
}

// The base of every object of the engine and the game. An object belongs to one machine, which owns it; its class
// is its reflection.
class UObject
{
public:
	static UClass* StaticClass();
	static void DescribeClass(TClassBuilder<UObject>& Class);

	UObject() = default;
	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;
	virtual ~UObject();

	UClass* GetClass() const { return Class; }
	FName GetFName() const { return NameNumber < 0 || !Name.IsNone() ? Name : InternGeneratedName(); }
	FString GetName() const;
	UObject* GetOuter() const { return Outer; }
	FMachine* GetMachine() const { return Machine; }
	uint64 GetSerialNumber() const { return Serial; }
	virtual UWorld* GetWorld() const;

	bool IsA(const UClass* SomeBase) const { return Class && Class->IsChildOf(SomeBase); }
	template <class T>
	bool IsA() const
	{
		return IsA(T::StaticClass());
	}

	// Destroyed or about to be collected: still readable, but no longer valid.
	bool IsPendingKill() const { return bPendingKill; }
	void MarkPendingKill();

	UFunction* FindFunction(FName FunctionName) const
	{
		return Class ? Class->FindFunctionByName(FunctionName) : nullptr;
	}
	UFunction* FindFunctionChecked(FName FunctionName) const;

	// Runs a reflected function with its parameter block here, or hands it to the network when it is a remote call
	// whose destination is another machine.
	virtual void ProcessEvent(UFunction* Function, void* Parms);
	// Looks the function up by name and calls it with these arguments, which must match its parameter list.
	// Raising a content event that no content implements finds the declared function and does nothing more.
	template <class... TArgs>
	void ProcessEventByName(FName FunctionName, TArgs&&... Args);

	virtual int32 GetFunctionCallspace(UFunction* Function) { return FunctionCallspace::Local; }
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms) { return false; }

	FEngineLog& GetLog() const;

	// Engine bookkeeping, set when the machine takes the object in. Without a name (None) the object is called after
	// its class and NameNumber, "PlayerController_3".
	void InitializeObject(
		UClass* InClass, FName InName, UObject* InOuter, FMachine* InMachine, uint64 InSerial, int32 InNameNumber = -1);
	const TArray<UObject*>& GetDefaultSubobjects() const { return DefaultSubobjects; }

protected:
	template <class T>
	T* CreateDefaultSubobject(FName SubobjectName);
	virtual void OnDefaultSubobjectCreated(UObject* Subobject) {}

	// The C runtime's generator of this object's machine: it shadows the global rand so that each machine keeps its
	// own sequence.
	int32 rand() const;

private:
	// Runs the body after its validation; a refused validation is reported and runs nothing.
	void ExecuteFunction(UFunction* Function, void* Parms);
	FName InternGeneratedName() const;

	UClass* Class = nullptr;
	// A name made from the class and NameNumber is interned only once someone asks for it as a name: most objects
	// never are, and a level of thousands of actors would otherwise intern as many names.
	mutable FName Name;
	int32 NameNumber = -1;
	UObject* Outer = nullptr;
	FMachine* Machine = nullptr;
	uint64 Serial = 0;
	bool bPendingKill = false;
	TArray<UObject*> DefaultSubobjects;
};

// Non-null and not destroyed.
inline bool IsValid(const UObject* Object)
{
	return Object && !Object->IsPendingKill();
}

template <class T>
T* Cast(UObject* Object)
{
	return Object && Object->IsA(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}

template <class T>
const T* Cast(const UObject* Object)
{
	return Object && Object->IsA(T::StaticClass()) ? static_cast<const T*>(Object) : nullptr;
}

template <class T>
T* CastChecked(UObject* Object)
{
	T* Result = Cast<T>(Object);
	ENGINE_CHECK(Result != nullptr);
	return Result;
}

template <class T>
T* UObject::CreateDefaultSubobject(FName SubobjectName)
{
	T* Subobject = new T();
	Subobject->InitializeObject(T::StaticClass(), SubobjectName, this, nullptr, 0);
	DefaultSubobjects.Add(Subobject);
	OnDefaultSubobjectCreated(Subobject);
	return Subobject;
}

template <class... TArgs>
void UObject::ProcessEventByName(FName FunctionName, TArgs&&... Args)
{
	using FParms = std::tuple<std::decay_t<TArgs>...>;
	UFunction* Function = FindFunction(FunctionName);
	if (!Function)
	{
		GetLog().Error("{} has no function {}", GetName(), FunctionName.ToString());
		return;
	}
	if (Function->GetParmsTypeKey() != ParmsTypeKeyOf<FParms>())
	{
		GetLog().Error("{}: arguments do not match the parameters of {}", GetName(), FunctionName.ToString());
		return;
	}
	FParms Parms{std::forward<TArgs>(Args)...};
	ProcessEvent(Function, &Parms);
}
