#pragma once

#include "engine/core/Array.h"

// A key-value pair as the engine's map iterates it.
template <class K, class V>
struct TPair
{
	K Key;
	V Value;
	friend bool operator==(const TPair& A, const TPair& B) { return A.Key == B.Key && A.Value == B.Value; }
};

// The engine's map, iterated in the order in which keys were first added (a new value keeps the key's place).
// The game's maps are small (three docking slots, one entry per planet), so a linear search is the right trade.
template <class K, class V>
class TMap
{
public:
	using PairType = TPair<K, V>;

	int32 Num() const { return Pairs.Num(); }
	V& Add(const K& Key, const V& Value)
	{
		if (V* Existing = Find(Key))
		{
			*Existing = Value;
			return *Existing;
		}
		return Pairs[Pairs.Add(PairType{Key, Value})].Value;
	}
	V& FindOrAdd(const K& Key)
	{
		if (V* Existing = Find(Key))
		{
			return *Existing;
		}
		return Pairs[Pairs.Add(PairType{Key, V{}})].Value;
	}
	V* Find(const K& Key)
	{
		for (PairType& Pair : Pairs)
		{
			if (Pair.Key == Key)
			{
				return &Pair.Value;
			}
		}
		return nullptr;
	}
	const V* Find(const K& Key) const { return const_cast<TMap*>(this)->Find(Key); }
	V FindRef(const K& Key) const
	{
		const V* Found = Find(Key);
		return Found ? *Found : V{};
	}
	bool Contains(const K& Key) const { return Find(Key) != nullptr; }
	V& operator[](const K& Key)
	{
		V* Found = Find(Key);
		ENGINE_CHECK(Found != nullptr);
		return *Found;
	}
	int32 Remove(const K& Key)
	{
		for (int32 Index = 0; Index < Pairs.Num(); ++Index)
		{
			if (Pairs[Index].Key == Key)
			{
				Pairs.RemoveAt(Index);
				return 1;
			}
		}
		return 0;
	}
	void Empty() { Pairs.Empty(); }

	friend bool operator==(const TMap& A, const TMap& B) { return A.Pairs == B.Pairs; }

	auto begin() { return Pairs.begin(); }
	auto end() { return Pairs.end(); }
	auto begin() const { return Pairs.begin(); }
	auto end() const { return Pairs.end(); }

private:
	TArray<PairType> Pairs;
};
