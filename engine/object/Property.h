#pragma once

#include "engine/object/ObjectFlags.h"
#include "engine/object/PropertyType.h"

#include <type_traits>

class UObject;

// One reflected field of a class or a record: its name, flags, type and where it lives in its container.
class FProperty
{
public:
	FProperty(FName InName, uint64 InFlags, const FPropertyType* InType) : Name(InName), Flags(InFlags), Type(InType) {}
	virtual ~FProperty() = default;

	FName GetFName() const { return Name; }
	uint64 GetFlags() const { return Flags; }
	bool HasAnyFlags(uint64 Mask) const { return (Flags & Mask) != 0; }
	const FPropertyType* GetType() const { return Type; }
	EPropertyKind GetKind() const { return Type->Kind; }
	// The replication callback's name, or None.
	FName GetRepNotifyFunc() const { return RepNotifyFunc; }
	void SetRepNotifyFunc(FName Func) { RepNotifyFunc = Func; }

	// Container is the object (for class properties) or the record (for record fields).
	virtual void* GetValuePtr(void* Container) const = 0;
	const void* GetValuePtr(const void* Container) const { return GetValuePtr(const_cast<void*>(Container)); }
	void* GetValuePtr(UObject* Object) const { return GetValuePtr(static_cast<void*>(Object)); }
	const void* GetValuePtr(const UObject* Object) const { return GetValuePtr(const_cast<UObject*>(Object)); }

	template <class V>
	V* ContainerPtrToValuePtr(void* Container) const
	{
		return Type == PropertyTypeOf<V>() ? static_cast<V*>(GetValuePtr(Container)) : nullptr;
	}

private:
	FName Name;
	uint64 Flags;
	const FPropertyType* Type;
	FName RepNotifyFunc;
};

// A property reached through a member pointer, so that its name and its field cannot drift apart.
// For classes the container handed in is a UObject*, cast back to the declaring class.
template <class C, class V>
class TMemberProperty final : public FProperty
{
public:
	TMemberProperty(FName InName, uint64 InFlags, V C::*InMember)
		: FProperty(InName, InFlags, PropertyTypeOf<V>())
		, Member(InMember)
	{
	}

	void* GetValuePtr(void* Container) const override
	{
		if constexpr (std::is_base_of_v<UObject, C>)
		{
			return &(static_cast<C*>(static_cast<UObject*>(Container))->*Member);
		}
		else
		{
			return &(static_cast<C*>(Container)->*Member);
		}
	}

private:
	V C::*Member;
};
