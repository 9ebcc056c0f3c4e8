#pragma once

#include "engine/world/collision/CollisionGrid.h"
#include "engine/world/collision/CollisionProxy.h"
#include "engine/world/collision/ResponseClasses.h"

#include <span>
#include <vector>

struct FCollisionSceneSettings
{
	// World units per grid cell edge.
	float CellSize = 1024.f;
	// A proxy whose box covers more cells than this is kept on the large list instead.
	int32 MaxCellsPerProxy = 64;
};

// One world's collision shapes. Small proxies live in a uniform hash grid so a moving proxy only
// looks at its neighbourhood, and there only at the classes of proxies it can meet; the few large
// ones sit on a list every query checks.
class FCollisionScene
{
public:
	explicit FCollisionScene(const FCollisionSceneSettings& Settings = {});

	// Returns InvalidCollisionProxyId when the scene is full.
	FCollisionProxyId Add(const FCollisionProxy& Proxy);
	// False for an id that is not (or no longer) in the scene.
	bool Remove(FCollisionProxyId Id);
	bool Update(FCollisionProxyId Id, const FCollisionProxy& Proxy);
	const FCollisionProxy* Find(FCollisionProxyId Id) const;

	enum class EMoveResult : uint8
	{
		// The id is not (or no longer) in the scene.
		Missing,
		// The proxy already stood there.
		Unchanged,
		// Its overlaps may have changed and must be queried.
		Moved,
		// Its overlaps are provably those of its last query that RememberOverlapsAsQuiet was told of.
		MovedQuietly
	};
	// A proxy whose settings stay takes a new centre and radius.
	EMoveResult Move(FCollisionProxyId Id, const FVector& Center, float Radius);
	// The caller holds exactly the overlaps a query would give now: until something it may overlap changes, or it
	// leaves its cells, a move shorter than its distance to every such sphere's edge keeps them.
	void RememberOverlapsAsQuiet(FCollisionProxyId Id);

	// Reads the lines a move of Id reads, ahead of the move; nothing for an id out of range.
	void FetchForMove(FCollisionProxyId Id) const
	{
		const uint32 Slot = SlotOf(Id);
		if (Slot < Slots.size())
		{
			(void)*reinterpret_cast<const volatile uint32*>(&Slots[Slot].Class);
			(void)*reinterpret_cast<const volatile float*>(&Shapes[Slot].Radius);
		}
	}

	// Replaces Out with the proxies overlapping Id now, in ascending id order.
	void QueryOverlaps(FCollisionProxyId Id, std::vector<FCollisionProxyId>& Out) const;

	// First blocking hit along Start->End on TraceChannel, skipping proxies owned by IgnoreOwners.
	// Equal distances resolve to the smallest id.
	bool LineTraceSingle(const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
		std::span<const uint64> IgnoreOwners, FTraceHit& Out) const;

	int32 Num() const { return LiveCount; }
	// The dense index behind an id, below the number of proxies ever live at once; ids reuse it when freed.
	static uint32 SlotOf(FCollisionProxyId Id) { return Id & (MaxSlots - 1); }

private:
	enum class EPlacement : uint8
	{
		None,
		Grid,
		Large
	};

	// A move reads the first line only.
	struct alignas(64) FSlot
	{
		uint32 Class = 0;
		uint8 Generation = 1;
		EPlacement Placement = EPlacement::None;
		bool bLive = false;
		uint32 LargeIndex = 0;
		FCollisionProxy Proxy;
	};

	// What an overlap query reads of every candidate, packed apart from the rest of its slot; and, in the same line,
	// how far a quiet proxy may go from where its overlaps were last remembered (QuietEpoch 0: not quiet).
	struct alignas(64) FShape
	{
		FVector Center;
		float Radius = 0.f;
		FCellRange Cells;
		FVector QuietCenter;
		float QuietSlack = 0.f;
		uint64 QuietEpoch = 0;
	};

	struct FTraceQuery;

	static constexpr uint32 SlotBits = 24;
	static constexpr uint32 MaxSlots = 1u << SlotBits;

	static FCollisionProxyId MakeId(uint32 Slot, uint8 Generation);
	const FSlot* LiveSlot(FCollisionProxyId Id) const;
	FCollisionProxyId IdOf(uint32 Slot) const;

	void Place(uint32 Slot);
	void Unplace(uint32 Slot);
	void AddToLargeList(uint32 Slot);
	void RemoveFromLargeList(uint32 Slot);

	void CollectFromGrid(uint32 Slot, std::vector<FCollisionProxyId>& Out) const;
	void CollectFromAll(uint32 Slot, std::vector<FCollisionProxyId>& Out) const;
	void CollectFromLargeList(uint32 Slot, std::vector<FCollisionProxyId>& Out) const;
	// Two placed slots whose spheres touch and whose classes answer each other with an overlap.
	bool MayOverlap(uint32 Slot, uint32 Other) const;
	// Something of Class came, went, moved or changed: whatever may overlap it can no longer trust its quiet.
	void NoteChange(uint32 Class);
	bool IsQuiet(const FShape& Shape, uint32 Class) const;
	double QuietSlackOf(uint32 Slot) const;

	void TraceLargeList(FTraceQuery& Query) const;
	void TraceGrid(FTraceQuery& Query) const;
	void TraceAllGridProxies(FTraceQuery& Query) const;

	FCollisionGrid Grid;
	FResponseClasses Classes;
	std::vector<FSlot> Slots;
	// By slot, as Slots.
	std::vector<FShape> Shapes;
	std::vector<uint32> FreeSlots;
	std::vector<uint32> LargeSlots;
	// By class: moves on whenever a proxy of a class that may overlap it changes.
	std::vector<uint64> OverlapEpochs;
	int32 LiveCount = 0;
	int32 GridCount = 0;
};
