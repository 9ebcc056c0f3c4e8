/*
 * Wraps std::vector in an int32-indexed array whose element access and iteration go through
 * GetData, which views the storage as plain T. TStorage picks what the vector holds: T itself, or
 * FBoolSlot for bool. Searches by value run over the pointer range from begin to end and report a
 * miss as INDEX_NONE or false. Element access checks its index with ENGINE_CHECK first, and a call
 * that grows or shifts the vector can invalidate earlier pointers and references.
 */
#pragma once

#include "engine/core/Check.h"
#include "engine/core/CoreTypes.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace ArrayDetail
{
// std::vector<bool> packs bits and hands out proxies; the engine's array of bool hands out real references, so bools
// are stored one to a byte in a layout-compatible slot.
struct FBoolSlot
{
	bool Value = false;
	FBoolSlot() = default;
	// Implicit, so a plain bool can be pushed into the vector or compared with its slots.
	FBoolSlot(bool InValue) : Value(InValue) {}
	friend bool operator==(FBoolSlot A, FBoolSlot B) { return A.Value == B.Value; }
};
// GetData views the slots as bools, so a wider slot would throw off every index after the first.
static_assert(sizeof(FBoolSlot) == sizeof(bool));

template <class T>
struct TStorage
{
	using Type = T;
};
template <>
struct TStorage<bool>
{
	using Type = FBoolSlot;
};
}

// The engine's dynamic array. Add appends even when the item is there; Remove takes out every occurrence and keeps
// the order of the rest.
template <class T>
class TArray
{
	using StorageType = typename ArrayDetail::TStorage<T>::Type;

public:
	using ElementType = T;

	TArray() = default;
	TArray(std::initializer_list<T> InItems) : Items(InItems.begin(), InItems.end()) {}

	int32 Num() const { return static_cast<int32>(Items.size()); }
	bool IsEmpty() const { return Items.empty(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }

	T& operator[](int32 Index)
	{
		ENGINE_CHECK(IsValidIndex(Index));
		return GetData()[Index];
	}
	const T& operator[](int32 Index) const
	{
		ENGINE_CHECK(IsValidIndex(Index));
		return GetData()[Index];
	}
	// With three items, Last(1) asks for index 3 - 1 - 1 = 1; on an empty array Last() asks for -1
	// and fails the check.
	T& Last(int32 IndexFromEnd = 0) { return (*this)[Num() - 1 - IndexFromEnd]; }
	const T& Last(int32 IndexFromEnd = 0) const { return (*this)[Num() - 1 - IndexFromEnd]; }

	int32 Add(const T& Item)
	{
		Items.push_back(Item);
		return Num() - 1;
	}
	int32 Add(T&& Item)
	{
		Items.push_back(std::move(Item));
		return Num() - 1;
	}
	template <class... TArgs>
	int32 Emplace(TArgs&&... Args)
	{
		Items.emplace_back(std::forward<TArgs>(Args)...);
		return Num() - 1;
	}
	int32 AddUnique(const T& Item)
	{
		const int32 Existing = Find(Item);
		return Existing != INDEX_NONE ? Existing : Add(Item);
	}
	void Append(const TArray& Other) { Items.insert(Items.end(), Other.Items.begin(), Other.Items.end()); }
	void Insert(const T& Item, int32 Index)
	{
		// Index may equal Num(), which appends.
		ENGINE_CHECK(Index >= 0 && Index <= Num());
		Items.insert(Items.begin() + Index, Item);
	}

	int32 Remove(const T& Item)
	{
		// std::remove shifts the kept items forward: taking 2 out of {1, 2, 3, 2} leaves 1, 3 in
		// front, NewEnd at position 2 and a count of 4 - 2 = 2.
		const auto NewEnd = std::remove(Items.begin(), Items.end(), Item);
		const int32 Removed = static_cast<int32>(Items.end() - NewEnd);
		Items.erase(NewEnd, Items.end());
		return Removed;
	}
	int32 RemoveSingle(const T& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAt(Index);
		return 1;
	}
	void RemoveAt(int32 Index, int32 Count = 1)
	{
		ENGINE_CHECK(Count >= 0 && Index >= 0 && Index + Count <= Num());
		Items.erase(Items.begin() + Index, Items.begin() + Index + Count);
	}
	void Empty() { Items.clear(); }
	void Reset() { Items.clear(); }
	void SetNum(int32 NewNum)
	{
		ENGINE_CHECK(NewNum >= 0);
		// Growing value-initialises the new items, so numbers start at zero; shrinking drops items
		// from the end.
		Items.resize(static_cast<size_t>(NewNum));
	}
	void Init(const T& Value, int32 Count) { Items.assign(static_cast<size_t>(Count), Value); }
	void Reserve(int32 Count) { Items.reserve(static_cast<size_t>(Count)); }
	T Pop()
	{
		// Last() checks for an empty array before pop_back, which has no check of its own.
		T Item = std::move(Last());
		Items.pop_back();
		return Item;
	}
	void Swap(int32 A, int32 B)
	{
		ENGINE_CHECK(IsValidIndex(A) && IsValidIndex(B));
		std::swap(Items[size_t(A)], Items[size_t(B)]);
	}

	int32 Find(const T& Item) const
	{
		const auto It = std::find(begin(), end(), Item);
		return It == end() ? INDEX_NONE : static_cast<int32>(It - begin());
	}
	bool Find(const T& Item, int32& OutIndex) const
	{
		OutIndex = Find(Item);
		return OutIndex != INDEX_NONE;
	}
	bool Contains(const T& Item) const { return Find(Item) != INDEX_NONE; }
	template <class TPredicate>
	bool ContainsByPredicate(TPredicate Predicate) const
	{
		return std::any_of(begin(), end(), Predicate);
	}
	template <class TPredicate>
	void Sort(TPredicate Predicate)
	{
		// Stable: items that the predicate ranks equal keep their order.
		std::stable_sort(begin(), end(), Predicate);
	}

	friend bool operator==(const TArray& A, const TArray& B) { return A.Items == B.Items; }

	T* begin() { return GetData(); }
	T* end() { return GetData() + Num(); }
	const T* begin() const { return GetData(); }
	const T* end() const { return GetData() + Num(); }
	T* GetData() { return reinterpret_cast<T*>(Items.data()); }
	const T* GetData() const { return reinterpret_cast<const T*>(Items.data()); }

private:
	std::vector<StorageType> Items;
};
