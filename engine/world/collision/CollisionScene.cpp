/*
 * Keeps collision spheres in slots addressed by generation-checked ids, and answers overlap
 * queries and line traces over them. Adding or changing a proxy files it in the grid, on the large
 * list or nowhere, and moves on the epochs of the classes that may overlap it. Overlap queries
 * gather candidates according to placement and then sort the ids. Traces try the large list first
 * and then the grid, sharing one query object that carries the best hit so far. A slot's entries
 * in Slots and Shapes must change together, because queries take the sphere and cells from one and
 * the placement from the other.
 */
#include "engine/world/collision/CollisionScene.h"

#include "engine/world/collision/CollisionRules.h"
#include "engine/world/collision/GridSegmentWalker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Slack on the early stop of a grid walk, far above the rounding of accumulated crossing times.
constexpr double WalkStopSlack = 1e-9;

bool IsFinite(const FVector& V)
{
	return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

// Part [TBegin, TEnd] of Start + t * Delta, t in 0..1, inside the cube [-Extent, Extent]^3.
bool ClipToCube(const FVector& Start, const FVector& Delta, double Extent, double& TBegin, double& TEnd)
{
	const double S[3] = {Start.X, Start.Y, Start.Z};
	const double D[3] = {Delta.X, Delta.Y, Delta.Z};
	TBegin = 0.0;
	TEnd = 1.0;
	for (int Axis = 0; Axis < 3; ++Axis)
	{
		// With no movement on this axis there is nothing to divide by: the segment lies between
		// the two faces for its whole length or misses the cube.
		if (D[Axis] == 0.0)
		{
			if (S[Axis] < -Extent || S[Axis] > Extent)
			{
				return false;
			}
			continue;
		}
		// Times at which the line crosses the two faces: Start -30, Delta 40 and Extent 10 give
		// 0.5 and 1.0. With a negative delta the upper face is met first, hence the swap.
		double Near = (-Extent - S[Axis]) / D[Axis];
		double Far = (Extent - S[Axis]) / D[Axis];
		if (Near > Far)
		{
			std::swap(Near, Far);
		}
		TBegin = std::max(TBegin, Near);
		TEnd = std::min(TEnd, Far);
	}
	// The three axis intervals have been intersected; a single shared instant still counts as
	// inside.
	return TBegin <= TEnd;
}

// Two overlapping ranges share a box of cells, and just its lowest corner answers true. X ranges
// 2..4 and 3..6 share 3..4, so on that axis the cell must have X = 3. This reports a pair once
// without keeping a set of ids already seen.
bool MinCornerOfShared(const FCellCoord& Cell, const FCellRange& A, const FCellRange& B)
{
	return Cell.X == std::max(A.Min.X, B.Min.X) && Cell.Y == std::max(A.Min.Y, B.Min.Y) &&
		Cell.Z == std::max(A.Min.Z, B.Min.Z);
}
}

// The segment being traced together with the nearest hit so far. Offering the same proxy again
// from another cell changes nothing, since it can't beat its own time and id.
struct FCollisionScene::FTraceQuery
{
	FVector Start;
	FVector Delta;
	ECollisionChannel Channel = ECC_WorldStatic;
	std::span<const uint64> IgnoreOwners;

	bool bHit = false;
	FCollisionProxyId BestId = InvalidCollisionProxyId;
	uint32 BestSlot = 0;
	FSegmentEntry BestEntry;

	void Consider(uint32 Slot, FCollisionProxyId Id, const FCollisionProxy& Proxy)
	{
		if (!BlocksTraceChannel(Proxy, Channel) || IsIgnoredOwner(Proxy.Owner))
		{
			return;
		}
		const std::optional<FSegmentEntry> Entry = SegmentEntersSphere(Start, Delta, Proxy.Center, Proxy.Radius);
		if (!Entry || !IsBetter(Entry->Time, Id))
		{
			return;
		}
		bHit = true;
		BestId = Id;
		BestSlot = Slot;
		BestEntry = *Entry;
	}

	// Equal times go to the smaller id, so the answer does not depend on the order in which cells
	// and lists are visited. BestEntry means something only once bHit is set.
	bool IsBetter(double Time, FCollisionProxyId Id) const
	{
		return !bHit || Time < BestEntry.Time || (Time == BestEntry.Time && Id < BestId);
	}

	bool IsIgnoredOwner(uint64 Owner) const
	{
		return std::find(IgnoreOwners.begin(), IgnoreOwners.end(), Owner) != IgnoreOwners.end();
	}
};

FCollisionScene::FCollisionScene(const FCollisionSceneSettings& Settings)
	: Grid(Settings.CellSize, Settings.MaxCellsPerProxy)
{
}

// Reuses the most recently freed slot before growing. Slots and Shapes grow together so that one
// index serves both, and a reused slot keeps the generation that Remove advanced, which gives the
// newcomer a different id.
FCollisionProxyId FCollisionScene::Add(const FCollisionProxy& Proxy)
{
	uint32 Slot = 0;
	if (!FreeSlots.empty())
	{
		Slot = FreeSlots.back();
		FreeSlots.pop_back();
	}
	else if (Slots.size() < MaxSlots)
	{
		Slot = static_cast<uint32>(Slots.size());
		Slots.emplace_back();
		Shapes.emplace_back();
	}
	else
	{
		return InvalidCollisionProxyId;
	}
	FSlot& Entry = Slots[Slot];
	Entry.Proxy = Proxy;
	Entry.Class = Classes.ClassOf(Proxy);
	Entry.bLive = true;
	// The fresh shape has QuietEpoch 0, so nothing remembered for the slot's former proxy can
	// count for this one.
	Shapes[Slot] = FShape{};
	Shapes[Slot].Center = Proxy.Center;
	Shapes[Slot].Radius = Proxy.Radius;
	++LiveCount;
	Place(Slot);
	NoteChange(Entry.Class);
	return MakeId(Slot, Entry.Generation);
}

bool FCollisionScene::Remove(FCollisionProxyId Id)
{
	if (!LiveSlot(Id))
	{
		return false;
	}
	const uint32 Slot = Id & (MaxSlots - 1);
	// Must run while the placement, class and cells are still those the slot was filed under.
	Unplace(Slot);
	FSlot& Entry = Slots[Slot];
	NoteChange(Entry.Class);
	Shapes[Slot].QuietEpoch = 0;
	Entry.bLive = false;
	// A stale id held by a caller must not reach whoever gets this slot next.
	Entry.Generation = Entry.Generation == 255 ? 1 : Entry.Generation + 1;
	FreeSlots.push_back(Slot);
	--LiveCount;
	return true;
}

// Stores the new settings and then does the least refiling: a proxy of the same class that stays
// in the grid changes cells, one that stays large keeps its list entry, and any other is unplaced
// and placed again. Its own quiet state is dropped in each case.
bool FCollisionScene::Update(FCollisionProxyId Id, const FCollisionProxy& Proxy)
{
	if (!LiveSlot(Id))
	{
		return false;
	}
	const uint32 Slot = Id & (MaxSlots - 1);
	FSlot& Entry = Slots[Slot];
	FShape& Shape = Shapes[Slot];
	// Proxies that could overlap it as it was are affected too, so the old class is noted before a
	// new one is taken.
	NoteChange(Entry.Class);
	Shape.QuietEpoch = 0;
	const bool bSameClass = Classes.Matches(Entry.Class, Proxy);
	// Empty either because the proxy takes no part in queries or because the grid gives no range
	// for it; the large-list test below has to tell the two apart.
	const std::optional<FCellRange> NewCells =
		TakesPartInQueries(Proxy) ? Grid.RangeOf(Proxy.Center, Proxy.Radius) : std::nullopt;
	Entry.Proxy = Proxy;
	Shape.Center = Proxy.Center;
	Shape.Radius = Proxy.Radius;
	if (bSameClass && Entry.Placement == EPlacement::Grid && NewCells)
	{
		Grid.Move(Slot, Entry.Class, Shape.Cells, *NewCells);
		Shape.Cells = *NewCells;
		return true;
	}
	if (bSameClass && Entry.Placement == EPlacement::Large && !NewCells && TakesPartInQueries(Proxy))
	{
		return true;
	}
	// Leaves the cells it is listed in under its old class before taking the new one.
	Unplace(Slot);
	if (!bSameClass)
	{
		Entry.Class = Classes.ClassOf(Proxy);
		// The new class may have partners the old one lacked, and their remembered overlaps are
		// now out of date as well.
		NoteChange(Entry.Class);
	}
	Place(Slot);
	return true;
}

// A shorter path than Update for a proxy that is in the grid and stays there: its class can't
// change, so it is not compared. Everything else goes through Update and is reported as Moved.
FCollisionScene::EMoveResult FCollisionScene::Move(FCollisionProxyId Id, const FVector& Center, float Radius)
{
	if (!LiveSlot(Id))
	{
		return EMoveResult::Missing;
	}
	const uint32 Slot = Id & (MaxSlots - 1);
	FSlot& Entry = Slots[Slot];
	// Returning here leaves the epochs alone, so neither this proxy nor its neighbours lose their
	// quiet state.
	if (Entry.Proxy.Center == Center && Entry.Proxy.Radius == Radius)
	{
		return EMoveResult::Unchanged;
	}
	const std::optional<FCellRange> NewCells = Entry.Placement == EPlacement::Grid && IsMeasurableSphere(Center, Radius)
		? Grid.RangeOf(Center, Radius)
		: std::nullopt;
	if (!NewCells)
	{
		FCollisionProxy Proxy = Entry.Proxy;
		Proxy.Center = Center;
		Proxy.Radius = Radius;
		Update(Id, Proxy);
		return EMoveResult::Moved;
	}
	FShape& Shape = Shapes[Slot];
	const bool bCellsKept = *NewCells == Shape.Cells;
	if (!bCellsKept)
	{
		Grid.Move(Slot, Entry.Class, Shape.Cells, *NewCells);
		Shape.Cells = *NewCells;
	}
	const bool bRadiusKept = Shape.Radius == Radius;
	Entry.Proxy.Center = Center;
	Entry.Proxy.Radius = Radius;
	Shape.Center = Center;
	Shape.Radius = Radius;
	// Runs before the quiet check below. A class that may overlap itself raises its own epoch
	// here, so such a move comes out as Moved.
	NoteChange(Entry.Class);
	// The slack was measured with the old radius against candidates from the old cells, so a
	// change in either voids it.
	if (!bCellsKept || !bRadiusKept)
	{
		Shape.QuietEpoch = 0;
	}
	return IsQuiet(Shape, Entry.Class) ? EMoveResult::MovedQuietly : EMoveResult::Moved;
}

// Stores the centre, the slack around it and the class's current epoch, which IsQuiet later checks
// together. It does nothing for proxies outside the grid, as the slack is only worked out from a
// proxy's own cells and the large list.
void FCollisionScene::RememberOverlapsAsQuiet(FCollisionProxyId Id)
{
	const FSlot* Entry = LiveSlot(Id);
	if (!Entry || Entry->Placement != EPlacement::Grid || !Entry->Proxy.bGenerateOverlapEvents)
	{
		return;
	}
	const uint32 Slot = Id & (MaxSlots - 1);
	const double Slack = QuietSlackOf(Slot);
	FShape& Shape = Shapes[Slot];
	Shape.QuietCenter = Shape.Center;
	// Rounded down, so the float never promises more than the double measured.
	float Narrowed = static_cast<float>(Slack);
	if (double(Narrowed) > Slack)
	{
		Narrowed = std::nextafter(Narrowed, 0.f);
	}
	Shape.QuietSlack = Narrowed;
	// No positive slack means no room to move, so the shape is marked not quiet with 0. Epochs in
	// the table start at 1 and can't be mistaken for that mark.
	Shape.QuietEpoch = Narrowed > 0.f ? OverlapEpochs[Entry->Class] : 0;
}

// The pointer leads into Slots, so an Add that grows the vector leaves it dangling; don't hold it
// across one.
const FCollisionProxy* FCollisionScene::Find(FCollisionProxyId Id) const
{
	const FSlot* Entry = LiveSlot(Id);
	return Entry ? &Entry->Proxy : nullptr;
}

void FCollisionScene::QueryOverlaps(FCollisionProxyId Id, std::vector<FCollisionProxyId>& Out) const
{
	// Cleared before the early return, so a dead id or a proxy without overlap events yields an
	// empty list rather than earlier results.
	Out.clear();
	const FSlot* Entry = LiveSlot(Id);
	if (!Entry || Entry->Placement == EPlacement::None || !Entry->Proxy.bGenerateOverlapEvents)
	{
		return;
	}
	const uint32 Slot = Id & (MaxSlots - 1);
	if (Entry->Placement == EPlacement::Grid)
	{
		CollectFromGrid(Slot, Out);
		CollectFromLargeList(Slot, Out);
	}
	else
	{
		// A large proxy may cover more cells than there are proxies; scanning them all is cheaper.
		CollectFromAll(Slot, Out);
	}
	std::sort(Out.begin(), Out.end());
}

bool FCollisionScene::LineTraceSingle(const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	std::span<const uint64> IgnoreOwners, FTraceHit& Out) const
{
	// A segment whose length overflows a float cannot be measured and is refused.
	if (!IsFinite(Start) || !IsFinite(End) || !IsFinite(End - Start) || TraceChannel >= ECC_MAX)
	{
		return false;
	}
	FTraceQuery Query;
	Query.Start = Start;
	Query.Delta = End - Start;
	Query.Channel = TraceChannel;
	Query.IgnoreOwners = IgnoreOwners;
	// The large list goes first because a hit found there can end the grid walk sooner.
	TraceLargeList(Query);
	TraceGrid(Query);
	if (!Query.bHit)
	{
		return false;
	}
	// Out is written only on a hit; the earlier returns leave it as the caller passed it.
	Out = MakeTraceHit(Query.BestId, Slots[Query.BestSlot].Proxy, Start, Query.Delta, Query.BestEntry);
	return true;
}

// The generation sits above the 24 slot bits: slot 5 at generation 2 gives 2 * 16777216 + 5 =
// 33554437. Generations run from 1 to 255 and then back to 1, so no id made for a slot has
// generation 0.
FCollisionProxyId FCollisionScene::MakeId(uint32 Slot, uint8 Generation)
{
	return (FCollisionProxyId(Generation) << SlotBits) | Slot;
}

// An id is good when its slot exists, is occupied and still has the id's generation. The bounds
// test comes first because the low bits of an arbitrary id may name a slot that was not created
// yet.
const FCollisionScene::FSlot* FCollisionScene::LiveSlot(FCollisionProxyId Id) const
{
	const uint32 Slot = Id & (MaxSlots - 1);
	if (Slot >= Slots.size())
	{
		return nullptr;
	}
	const FSlot& Entry = Slots[Slot];
	return Entry.bLive && MakeId(Slot, Entry.Generation) == Id ? &Entry : nullptr;
}

FCollisionProxyId FCollisionScene::IdOf(uint32 Slot) const
{
	return MakeId(Slot, Slots[Slot].Generation);
}

// Expects a slot that is in no cell and on no list, since it overwrites the placement without
// leaving the old one. The cell range is kept in Shapes because taking the proxy out again needs
// the same range.
void FCollisionScene::Place(uint32 Slot)
{
	FSlot& Entry = Slots[Slot];
	Entry.Placement = EPlacement::None;
	if (!TakesPartInQueries(Entry.Proxy))
	{
		return;
	}
	if (const std::optional<FCellRange> Cells = Grid.RangeOf(Entry.Proxy.Center, Entry.Proxy.Radius))
	{
		Entry.Placement = EPlacement::Grid;
		Shapes[Slot].Cells = *Cells;
		Grid.Insert(Slot, Entry.Class, *Cells);
		++GridCount;
		return;
	}
	AddToLargeList(Slot);
}

// Relies on the class and cells recorded when the slot was filed, so callers change those only
// afterwards. On a slot placed nowhere it has no effect.
void FCollisionScene::Unplace(uint32 Slot)
{
	FSlot& Entry = Slots[Slot];
	if (Entry.Placement == EPlacement::Grid)
	{
		Grid.Remove(Slot, Entry.Class, Shapes[Slot].Cells);
		--GridCount;
	}
	else if (Entry.Placement == EPlacement::Large)
	{
		RemoveFromLargeList(Slot);
	}
	Entry.Placement = EPlacement::None;
}

void FCollisionScene::AddToLargeList(uint32 Slot)
{
	FSlot& Entry = Slots[Slot];
	Entry.Placement = EPlacement::Large;
	Entry.LargeIndex = static_cast<uint32>(LargeSlots.size());
	LargeSlots.push_back(Slot);
}

// Fills the gap with the last entry and corrects that entry's index, so removal takes constant
// time but does not keep the order. When the slot is itself the last entry, it is written onto
// itself and then popped.
void FCollisionScene::RemoveFromLargeList(uint32 Slot)
{
	const uint32 Index = Slots[Slot].LargeIndex;
	const uint32 Moved = LargeSlots.back();
	LargeSlots[Index] = Moved;
	Slots[Moved].LargeIndex = Index;
	LargeSlots.pop_back();
}

// Every slot placed in the grid or on the large list takes part in queries, so only the class and the distance are
// left to judge.
void FCollisionScene::CollectFromGrid(uint32 Slot, std::vector<FCollisionProxyId>& Out) const
{
	const FShape& Self = Shapes[Slot];
	const uint32 SelfClass = Slots[Slot].Class;
	ForEachCell(Self.Cells, [&](const FCellCoord& Cell) {
		const FCellGroups* Groups = Grid.GroupsIn(Cell);
		if (!Groups)
		{
			return;
		}
		for (const FCellGroup& Group : *Groups)
		{
			if (!Classes.MayOverlap(SelfClass, Group.Class))
			{
				continue;
			}
			for (const uint32 Other : Group.Slots)
			{
				// A pair sharing several cells is reported only from the first cell they share.
				const FShape& Candidate = Shapes[Other];
				if (Other != Slot && SpheresTouch(Self.Center, Self.Radius, Candidate.Center, Candidate.Radius) &&
					MinCornerOfShared(Cell, Self.Cells, Candidate.Cells))
				{
					Out.push_back(IdOf(Other));
				}
			}
		}
	});
}

// Placement None rules out freed slots as well as proxies that take no part in queries, since
// Remove unplaces a slot before freeing it.
void FCollisionScene::CollectFromAll(uint32 Slot, std::vector<FCollisionProxyId>& Out) const
{
	for (uint32 Other = 0; Other < Slots.size(); ++Other)
	{
		if (Other != Slot && Slots[Other].Placement != EPlacement::None && MayOverlap(Slot, Other))
		{
			Out.push_back(IdOf(Other));
		}
	}
}

void FCollisionScene::CollectFromLargeList(uint32 Slot, std::vector<FCollisionProxyId>& Out) const
{
	for (const uint32 Other : LargeSlots)
	{
		if (Other != Slot && MayOverlap(Slot, Other))
		{
			Out.push_back(IdOf(Other));
		}
	}
}

// Only the partners' epochs move, because a change in this class can't alter the overlaps of a
// class that never overlaps it. The table grows here when a class is new, so this must run before
// its epoch is read.
void FCollisionScene::NoteChange(uint32 Class)
{
	if (OverlapEpochs.size() < size_t(Classes.Num()))
	{
		OverlapEpochs.resize(Classes.Num(), 1);
	}
	for (const uint32 Partner : Classes.PartnersOf(Class))
	{
		++OverlapEpochs[Partner];
	}
}

// Quiet holds while the epoch is unchanged and the centre is strictly within the slack. The
// distance runs from the remembered centre and not from the last position, so a series of small
// moves can't creep past the limit.
bool FCollisionScene::IsQuiet(const FShape& Shape, uint32 Class) const
{
	if (Shape.QuietEpoch == 0 || Shape.QuietEpoch != OverlapEpochs[Class])
	{
		return false;
	}
	const double DX = double(Shape.Center.X) - Shape.QuietCenter.X;
	const double DY = double(Shape.Center.Y) - Shape.QuietCenter.Y;
	const double DZ = double(Shape.Center.Z) - Shape.QuietCenter.Z;
	const double Slack = Shape.QuietSlack;
	return DX * DX + DY * DY + DZ * DZ < Slack * Slack;
}

// Every sphere that may overlap this one and that it can meet without leaving its cells is listed in those cells or
// on the large list; the least distance from its centre to where any of them would begin or stop touching it. The
// margin taken off covers the rounding of the touch test many times over.
double FCollisionScene::QuietSlackOf(uint32 Slot) const
{
	const FShape& Self = Shapes[Slot];
	const uint32 SelfClass = Slots[Slot].Class;
	// With no candidate at all the slack stays at the largest float, and only a change of cells,
	// radius or epoch ends the quiet.
	double Slack = std::numeric_limits<float>::max();
	const auto Consider = [&](uint32 Other) {
		const FShape& Candidate = Shapes[Other];
		const double DX = double(Self.Center.X) - Candidate.Center.X;
		const double DY = double(Self.Center.Y) - Candidate.Center.Y;
		const double DZ = double(Self.Center.Z) - Candidate.Center.Z;
		const double Distance = std::sqrt(DX * DX + DY * DY + DZ * DZ);
		const double Reach = double(Self.Radius) + Candidate.Radius;
		const double Margin = 1e-6 * (1.0 + Distance + Reach);
		// At distance 100, radii 30 and 40 leave 30 before contact; at distance 50 they leave 20
		// before parting. A pair right at the edge goes below zero once the margin is taken off,
		// and then nothing is remembered.
		Slack = std::min(Slack, std::fabs(Distance - Reach) - Margin);
	};
	ForEachCell(Self.Cells, [&](const FCellCoord& Cell) {
		if (const FCellGroups* Groups = Grid.GroupsIn(Cell))
		{
			for (const FCellGroup& Group : *Groups)
			{
				if (Classes.MayOverlap(SelfClass, Group.Class))
				{
					for (const uint32 Other : Group.Slots)
					{
						if (Other != Slot)
						{
							Consider(Other);
						}
					}
				}
			}
		}
	});
	for (const uint32 Other : LargeSlots)
	{
		if (Other != Slot && Classes.MayOverlap(SelfClass, Slots[Other].Class))
		{
			Consider(Other);
		}
	}
	return Slack;
}

bool FCollisionScene::MayOverlap(uint32 Slot, uint32 Other) const
{
	const FShape& A = Shapes[Slot];
	const FShape& B = Shapes[Other];
	return SpheresTouch(A.Center, A.Radius, B.Center, B.Radius) &&
		Classes.MayOverlap(Slots[Slot].Class, Slots[Other].Class);
}

void FCollisionScene::TraceLargeList(FTraceQuery& Query) const
{
	for (const uint32 Slot : LargeSlots)
	{
		Query.Consider(Slot, IdOf(Slot), Slots[Slot].Proxy);
	}
}

// Walks the cells along the segment (3D DDA) rather than every cell of its box: a long diagonal
// trace would otherwise visit a cube of cells, and the walk can stop at the first cell that ends
// behind the best hit so far.
void FCollisionScene::TraceGrid(FTraceQuery& Query) const
{
	double TBegin = 0.0;
	double TEnd = 0.0;
	// Cells exist only inside the grid's cube, so the walk is limited to the part of the segment
	// within it.
	if (GridCount == 0 || !ClipToCube(Query.Start, Query.Delta, Grid.WorldExtent(), TBegin, TEnd))
	{
		return;
	}
	FGridSegmentWalker Walker(Grid, Query.Start, Query.Delta, TBegin, TEnd);
	// With 10 proxies in the grid and 500 cells on the way, testing each proxy once is less work
	// than the walk. The count must be read before the first Next, which lowers it.
	if (Walker.CellCount() > GridCount)
	{
		TraceAllGridProxies(Query);
		return;
	}
	FCellCoord Cell;
	double ExitTime = 0.0;
	while (Walker.Next(Cell, ExitTime))
	{
		if (const FCellGroups* Groups = Grid.GroupsIn(Cell))
		{
			for (const FCellGroup& Group : *Groups)
			{
				if (!Classes.MayBlock(Group.Class, Query.Channel))
				{
					continue;
				}
				for (const uint32 Slot : Group.Slots)
				{
					Query.Consider(Slot, IdOf(Slot), Slots[Slot].Proxy);
				}
			}
		}
		// Anything not met yet lies in later cells, so it is entered no earlier than this exit.
		if (Query.bHit && Query.BestEntry.Time + WalkStopSlack < ExitTime)
		{
			return;
		}
	}
}

// Leaves out large proxies, which TraceLargeList has already offered to the same query.
void FCollisionScene::TraceAllGridProxies(FTraceQuery& Query) const
{
	for (uint32 Slot = 0; Slot < Slots.size(); ++Slot)
	{
		if (Slots[Slot].Placement == EPlacement::Grid)
		{
			Query.Consider(Slot, IdOf(Slot), Slots[Slot].Proxy);
		}
	}
}
