#pragma once

#include "engine/object/ConvertedContentRegistry.h"
#include "engine/object/MemberwiseHash.h"
#include "engine/object/StructBuilder.h"

#include <new>
#include <type_traits>

// Converted record types register under their content package and keep their names as they are ("SData_Units"
// stays "SData_Units"). S must provide DescribeStruct(TStructBuilder<S>&).
template <class S>
UScriptStruct* GetOrBuildConvertedStruct(const char* PackageName, const char* TypeName, bool bMemberwiseHash)
{
	if (UScriptStruct* Existing = FTypeRegistry::Get().FindStruct(PackageName, TypeName))
	{
		return Existing;
	}
	auto NewStruct = std::make_unique<UScriptStruct>(FName(TypeName), FString(PackageName), FString(TypeName));
	NewStruct->Size = sizeof(S);
	NewStruct->New = [] { return std::shared_ptr<void>(new S(), [](void* P) { delete static_cast<S*>(P); }); };
	NewStruct->CopyValue = [](void* Dest, const void* Source) {
		*static_cast<S*>(Dest) = *static_cast<const S*>(Source);
	};
	UScriptStruct* Registered = FTypeRegistry::Get().AddStruct(std::move(NewStruct));
	TStructBuilder<S> Builder(*Registered);
	S::DescribeStruct(Builder);
	if (bMemberwiseHash)
	{
		if (!CanHashRecordMembers(Registered))
		{
			FailClassDescription(Registered->GetPathName(), {"declared hashable, but a member has no hash"});
		}
		Builder.Hash([](const void* Value) { return HashRecordMembers(S::StaticStruct(), Value); });
	}
	return Registered;
}

// The operations of S as the engine sees them; values that need no destruction get none.
template <class S>
FConvertedStructOps MakeConvertedStructOps(bool bMemberwiseHash)
{
	FConvertedStructOps Ops;
	Ops.Size = sizeof(S);
	Ops.Construct = [](void* Dest) { new (Dest) S(); };
	if constexpr (!std::is_trivially_destructible_v<S>)
	{
		Ops.Destruct = [](void* Dest) { static_cast<S*>(Dest)->~S(); };
	}
	Ops.CopyRun = [](void* Dest, const void* Source, int32 Count) {
		for (int32 I = 0; I < Count; ++I)
		{
			static_cast<S*>(Dest)[I] = static_cast<const S*>(Source)[I];
		}
	};
	if (bMemberwiseHash)
	{
		Ops.Hash = [](const void* Value) { return HashRecordMembers(S::StaticStruct(), Value); };
	}
	return Ops;
}
