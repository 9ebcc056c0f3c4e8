#pragma once

#include "engine/core/Array.h"

#include <functional>
#include <unordered_map>

// A key-value pair as the engine's map iterates it.
template <class K, class V>
struct TPair
{
	K Key;
	V Value;
	friend bool operator==(const TPair& A, const TPair& B) { return A.Key == B.Key && A.Value == B.Value; }
};

// The engine's map, iterated in the order in which keys were first added (a new value keeps the key's place).
// Most of the game's maps are tiny (three docking slots), where a scan beats hashing; past a few entries (one per
// planet of a level) a hash index from key to position keeps lookups and adds constant-time.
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
		return Append(Key, Value);
	}
	V& FindOrAdd(const K& Key)
	{
		if (V* Existing = Find(Key))
		{
			return *Existing;
		}
		return Append(Key, V{});
	}
	V* Find(const K& Key)
	{
		const int32 Index = IndexOf(Key);
		return Index == INDEX_NONE ? nullptr : &Pairs[Index].Value;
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
		const int32 Index = IndexOf(Key);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		Pairs.RemoveAt(Index);
		RebuildIndex();
		return 1;
	}
	void Empty()
	{
		Pairs.Empty();
		Positions.clear();
	}

	friend bool operator==(const TMap& A, const TMap& B) { return A.Pairs == B.Pairs; }

	// Values may change through these; keys must not, as the index is keyed on them.
	auto begin() { return Pairs.begin(); }
	auto end() { return Pairs.end(); }
	auto begin() const { return Pairs.begin(); }
	auto end() const { return Pairs.end(); }

private:
	static constexpr int32 ScanLimit = 8;

	bool IsIndexed() const { return Pairs.Num() > ScanLimit; }

	int32 IndexOf(const K& Key) const
	{
		if (IsIndexed())
		{
			const auto Found = Positions.find(Key);
			return Found == Positions.end() ? INDEX_NONE : Found->second;
		}
		for (int32 Index = 0; Index < Pairs.Num(); ++Index)
		{
			if (Pairs[Index].Key == Key)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	V& Append(const K& Key, const V& Value)
	{
		const int32 Index = Pairs.Add(PairType{Key, Value});
		if (Pairs.Num() == ScanLimit + 1)
		{
			RebuildIndex();
		}
		else if (IsIndexed())
		{
			Positions.emplace(Key, Index);
		}
		return Pairs[Index].Value;
	}

	void RebuildIndex()
	{
		Positions.clear();
		if (!IsIndexed())
		{
			return;
		}
		Positions.reserve(Pairs.Num());
		for (int32 Index = 0; Index < Pairs.Num(); ++Index)
		{
			Positions.emplace(Pairs[Index].Key, Index);
		}
	}

	TArray<PairType> Pairs;
	std::unordered_map<K, int32> Positions;
};
