#include "engine/core/Name.h"

#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace
{
// Looked up by view, so a name that exists already costs no allocation (spawning makes names by the thousand).
struct FTextHash
{
	using is_transparent = void;
	size_t operator()(std::string_view Text) const noexcept { return std::hash<std::string_view>()(Text); }
};

// The texts, in blocks that never move once made: a name's text is read without the lock (replication and the HUD
// read names every frame), while another thread may be adding names. Block K holds 2^(K + FirstBlockBits) texts.
class FNameTexts
{
public:
	~FNameTexts()
	{
		for (std::atomic<FString*>& Block : Blocks)
		{
			delete[] Block.load(std::memory_order_relaxed);
		}
	}

	// Only for an index the pool has handed out.
	const FString& operator[](uint32 Index) const
	{
		const FSlot Slot = SlotOf(Index);
		return Blocks[Slot.Block].load(std::memory_order_acquire)[Slot.Offset];
	}

	// Under the pool's lock.
	const FString& Add(uint32 Index, std::string_view Text)
	{
		const FSlot Slot = SlotOf(Index);
		FString* Block = Blocks[Slot.Block].load(std::memory_order_relaxed);
		if (!Block)
		{
			Block = new FString[size_t{1} << (Slot.Block + FirstBlockBits)];
			Blocks[Slot.Block].store(Block, std::memory_order_release);
		}
		Block[Slot.Offset] = FString(Text);
		return Block[Slot.Offset];
	}

private:
	static constexpr uint32 FirstBlockBits = 10;

	struct FSlot
	{
		uint32 Block;
		uint64 Offset;
	};

	static FSlot SlotOf(uint32 Index)
	{
		const uint64 Shifted = uint64{Index} + (uint64{1} << FirstBlockBits);
		const uint32 HighBit = static_cast<uint32>(std::bit_width(Shifted)) - 1;
		return FSlot{HighBit - FirstBlockBits, Shifted - (uint64{1} << HighBit)};
	}

	// Enough blocks for every uint32 index.
	std::atomic<FString*> Blocks[33 - FirstBlockBits] = {};
};

struct FNamePool
{
	std::mutex Lock;
	FNameTexts Texts;
	uint32 Count = 0;
	// Keys view the texts, which never move.
	std::unordered_map<std::string_view, uint32, FTextHash, std::equal_to<>> Indices;

	FNamePool()
	{
		Indices.emplace(Texts.Add(Count++, "None").ToStdString(), 0);
		Indices.emplace("", 0);
	}
};

FNamePool& Pool()
{
	static FNamePool Instance;
	return Instance;
}
}

FName::FName(const char* Text)
{
	if (!Text || !*Text)
	{
		return;
	}
	FNamePool& P = Pool();
	std::lock_guard Guard(P.Lock);
	const std::string_view View(Text);
	if (const auto Found = P.Indices.find(View); Found != P.Indices.end())
	{
		Index = Found->second;
		return;
	}
	Index = P.Count++;
	P.Indices.emplace(P.Texts.Add(Index, View).ToStdString(), Index);
}

const FString& FName::ToString() const
{
	return Pool().Texts[Index];
}

FName::FName(const char* Text, EFindName FindType)
{
	if (FindType == FNAME_Add)
	{
		*this = FName(Text);
		return;
	}
	if (!Text)
	{
		return;
	}
	FNamePool& P = Pool();
	std::lock_guard Guard(P.Lock);
	if (const auto Found = P.Indices.find(std::string_view(Text)); Found != P.Indices.end())
	{
		Index = Found->second;
	}
}
