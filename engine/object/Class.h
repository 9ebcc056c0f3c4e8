#pragma once

#include "engine/object/Function.h"
#include "engine/object/Struct.h"

#include <functional>
#include <memory>
#include <mutex>

class UObject;

// A reflected class: its base, flags, configuration name, factory, properties and functions.
class UClass : public UStruct
{
public:
	using FFactory = std::function<UObject*()>;

	UClass(FName InName, FString InPackage, FString InCppName);
	~UClass() override;

	UClass* GetSuperClass() const { return static_cast<UClass*>(SuperStruct); }
	// Casts ask this for every actor of every frame, so it is one lookup in the chain of bases, not a walk up it.
	bool IsChildOf(const UClass* Base) const
	{
		return Base && Base->Depth < Lineage.size() && Lineage[Base->Depth] == Base;
	}
	template <class T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticClass());
	}

	uint32 GetClassFlags() const { return ClassFlags; }
	bool HasAnyClassFlags(uint32 Mask) const { return (ClassFlags & Mask) != 0; }
	FName GetConfigName() const { return ConfigName; }

	// The most derived function of that name, searching the bases too.
	UFunction* FindFunctionByName(FName FunctionName) const;
	// Own functions, in registration order.
	const std::vector<std::unique_ptr<UFunction>>& GetOwnFunctions() const { return Functions; }

	// A new, unregistered instance of this class (its constructor has run); null for abstract classes.
	UObject* CreateInstance() const { return Factory ? Factory() : nullptr; }
	// The class's defaults as its constructor (a content subclass's included) leaves them: one instance made on first
	// use, owned by the class and belonging to no machine. Read it; never change it. Null for abstract classes.
	const UObject* GetDefaultObject() const;
	template <class T>
	const T* GetDefaultObject() const
	{
		return IsChildOf(T::StaticClass()) ? static_cast<const T*>(GetDefaultObject()) : nullptr;
	}

	// Written by the class builder only, once the base is complete.
	void SetSuperClass(UClass* Super);
	uint32 ClassFlags = CLASS_Native;
	FName ConfigName;
	FFactory Factory;
	UFunction* AddFunction(std::unique_ptr<UFunction> Function);

private:
	// The root class first, this class last; Depth is this class's place in it.
	std::vector<const UClass*> Lineage{this};
	size_t Depth = 0;
	std::vector<std::unique_ptr<UFunction>> Functions;
	mutable std::once_flag DefaultObjectOnce;
	mutable std::unique_ptr<UObject> DefaultObject;
};
