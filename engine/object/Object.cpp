/*
 * Gives each object its identity (class, name, outer, machine, serial) and routes reflected calls
 * made on it. An object is constructed first and gets its machine later through InitializeObject,
 * so code running in a constructor sees no machine yet. ProcessEvent decides between the network
 * and this machine, and ExecuteFunction runs the body. Most services, such as the log and the
 * random generator, are reached through the machine pointer.
 */
#include "engine/object/Object.h"

#include "engine/framework/Machine.h"
#include "engine/object/ClassBuilder.h"

UClass* UObject::StaticClass()
{
	// Built on the first call and shared afterwards, so class pointers can be compared by address.
	static UClass* const Class = BuildClass<UObject>("UObject", "/Script/CoreUObject");
	return Class;
}

void UObject::DescribeClass(TClassBuilder<UObject>&) {}

UObject::~UObject()
{
	// Subobjects that no machine adopted are still ours.
	if (!Machine)
	{
		for (UObject* Subobject : DefaultSubobjects)
		{
			delete Subobject;
		}
	}
}

UWorld* UObject::GetWorld() const
{
	return Outer ? Outer->GetWorld() : nullptr;
}

UFunction* UObject::FindFunctionChecked(FName FunctionName) const
{
	UFunction* Function = FindFunction(FunctionName);
	ENGINE_CHECK(Function != nullptr);
	return Function;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
	if (!Function)
	{
		return;
	}
	if (Function->HasAnyFunctionFlags(FUNC_Net))
	{
		// The result is a bit mask: Remote and Local together (3) send the call and also run it
		// here, while Absorbed (0) does neither.
		const int32 Callspace = GetFunctionCallspace(Function);
		if (Callspace & FunctionCallspace::Remote)
		{
			CallRemoteFunction(Function, Parms);
		}
		if (!(Callspace & FunctionCallspace::Local))
		{
			return;
		}
	}
	ExecuteFunction(Function, Parms);
}

void UObject::ExecuteFunction(UFunction* Function, void* Parms)
{
	if (Function->Call(this, Parms) == EFunctionCallResult::ValidationFailed)
	{
		GetLog().Warning("{} refused a call on {}", Function->GetValidateName(), GetName());
	}
}

FEngineLog& UObject::GetLog() const
{
	if (Machine)
	{
		return Machine->GetLog();
	}
	// Only objects outside every machine (a test's scratch object) end up here.
	thread_local FEngineLog OrphanLog("unowned");
	return OrphanLog;
}

FString UObject::GetName() const
{
	if (NameNumber < 0 || !Name.IsNone() || !Class)
	{
		return Name.ToString();
	}
	return Class->GetName() + "_" + FString::FromInt(NameNumber);
}

FName UObject::InternGeneratedName() const
{
	// Storing the result makes Name something other than None, so GetFName returns it directly
	// from then on. Name is mutable for this const write.
	Name = FName(GetName());
	return Name;
}

void UObject::InitializeObject(
	UClass* InClass, FName InName, UObject* InOuter, FMachine* InMachine, uint64 InSerial, int32 InNameNumber)
{
	Class = InClass;
	Name = InName;
	// A given name discards the number, so GetName never builds a class-based name for a named
	// object.
	NameNumber = InName.IsNone() ? InNameNumber : -1;
	Outer = InOuter;
	Machine = InMachine;
	Serial = InSerial;
}

int32 UObject::rand() const
{
	ENGINE_CHECK(Machine != nullptr);
	return Machine->GetRandom().Rand();
}

bool ObjectIsA(const UObject* Object, const UClass* Class)
{
	return Object && Object->IsA(Class);
}

void UObject::MarkPendingKill()
{
	// The flag alone frees nothing. The store is told so that its next collection does not return
	// early; an object marked before it has a machine is noticed in Adopt instead.
	bPendingKill = true;
	if (Machine)
	{
		Machine->GetObjects().NoteMarkedPendingKill();
	}
}

const FObjectStore* GetObjectStoreOf(const UObject* Object)
{
	return Object && Object->GetMachine() ? &Object->GetMachine()->GetObjects() : nullptr;
}
