/*
 * Files proxy slots under the cells their bounding boxes cover and reads them back one cell at a
 * time. RangeOf turns a sphere into a block of cells or refuses it; Insert, Move and Remove then
 * apply such a block to the cell table. The grid does not remember where a slot is listed, so the
 * caller has to pass back the same range and class it used before, or entries stay behind in
 * cells.
 */
#include "engine/world/collision/CollisionGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float DefaultCellSize = 1024.f;

// Both ends count: cells -1 to 1 span 3.
int64 Span(int32 Min, int32 Max)
{
	return int64(Max) - int64(Min) + 1;
}

// frexp gives a mantissa from 0.5 up to but not including 1, and exactly 0.5 only for powers of
// two: 1024 is 0.5 * 2^11.
bool IsPowerOfTwo(float Value)
{
	int Exponent = 0;
	return std::frexp(Value, &Exponent) == 0.5f;
}
}

bool FCellRange::Contains(const FCellCoord& Cell) const
{
	return Cell.X >= Min.X && Cell.X <= Max.X && Cell.Y >= Min.Y && Cell.Y <= Max.Y && Cell.Z >= Min.Z &&
		Cell.Z <= Max.Z;
}

// A size that is not finite and positive falls back to the default. InverseCellSize and
// bExactInverse read CellSize, so it must stay declared before them.
FCollisionGrid::FCollisionGrid(float InCellSize, int32 InMaxCellsPerProxy)
	: CellSize(std::isfinite(InCellSize) && InCellSize > 0.f ? InCellSize : DefaultCellSize)
	, InverseCellSize(1.0 / double(CellSize))
	, bExactInverse(IsPowerOfTwo(CellSize))
	, MaxCellsPerProxy(std::max(InMaxCellsPerProxy, 1))
{
}

// With cells of 1024, a sphere at X 1000 with radius 100 reaches from 900 to 1100 and so covers
// cells 0 and 1 on that axis.
std::optional<FCellRange> FCollisionGrid::RangeOf(const FVector& Center, float Radius) const
{
	const double Lo[3] = {double(Center.X) - Radius, double(Center.Y) - Radius, double(Center.Z) - Radius};
	const double Hi[3] = {double(Center.X) + Radius, double(Center.Y) + Radius, double(Center.Z) + Radius};
	int32 Min[3];
	int32 Max[3];
	for (int Axis = 0; Axis < 3; ++Axis)
	{
		const double MinCell = std::floor(InCells(Lo[Axis]));
		const double MaxCell = std::floor(InCells(Hi[Axis]));
		// Negated comparisons also refuse NaN.
		if (!(MinCell >= -CellCoordLimit) || !(MaxCell < CellCoordLimit))
		{
			return std::nullopt;
		}
		// Cast only after the bound check, as converting a double that int32 cannot hold is
		// undefined.
		Min[Axis] = static_cast<int32>(MinCell);
		Max[Axis] = static_cast<int32>(MaxCell);
	}
	const int64 CellCount = Span(Min[0], Max[0]) * Span(Min[1], Max[1]) * Span(Min[2], Max[2]);
	if (CellCount > MaxCellsPerProxy)
	{
		return std::nullopt;
	}
	return FCellRange{{Min[0], Min[1], Min[2]}, {Max[0], Max[1], Max[2]}};
}

FCellCoord FCollisionGrid::CellOf(double X, double Y, double Z) const
{
	const auto Clamped = [this](double Value) {
		const double Cell = std::floor(InCells(Value));
		// Negated so that NaN lands in the lowest cell instead of reaching the cast.
		if (!(Cell >= -CellCoordLimit))
		{
			return -CellCoordLimit;
		}
		return Cell < CellCoordLimit ? static_cast<int32>(Cell) : CellCoordLimit - 1;
	};
	return FCellCoord{Clamped(X), Clamped(Y), Clamped(Z)};
}

void FCollisionGrid::Insert(uint32 Slot, uint32 Class, const FCellRange& Range)
{
	ForEachCell(Range, [&](const FCellCoord& Cell) { AddToCell(Slot, Class, Cell); });
}

void FCollisionGrid::Remove(uint32 Slot, uint32 Class, const FCellRange& Range)
{
	ForEachCell(Range, [&](const FCellCoord& Cell) { RemoveFromCell(Slot, Class, Cell); });
}

// Going from X cells 0..1 to 1..2 leaves cell 0, joins cell 2 and does not touch cell 1.
void FCollisionGrid::Move(uint32 Slot, uint32 Class, const FCellRange& From, const FCellRange& To)
{
	if (From == To)
	{
		return;
	}
	ForEachCell(From, [&](const FCellCoord& Cell) {
		if (!To.Contains(Cell))
		{
			RemoveFromCell(Slot, Class, Cell);
		}
	});
	ForEachCell(To, [&](const FCellCoord& Cell) {
		if (!From.Contains(Cell))
		{
			AddToCell(Slot, Class, Cell);
		}
	});
}

const FCellGroups* FCollisionGrid::GroupsIn(const FCellCoord& Cell) const
{
	return Cells.Find(KeyOf(Cell));
}

// X takes bits 42 to 62, Y 21 to 41 and Z 0 to 20. A coordinate outside the limit would wrap onto
// another cell's key.
uint64 FCollisionGrid::KeyOf(const FCellCoord& Cell)
{
	// Offset into 0..2^21-1 per axis; 21 bits each fit three axes in one key.
	const auto Bits = [](int32 Coord) { return uint64(int64(Coord) + CellCoordLimit) & ((uint64(1) << 21) - 1); };
	return (Bits(Cell.X) << 42) | (Bits(Cell.Y) << 21) | Bits(Cell.Z);
}

// Does not look for duplicates: a slot inserted twice is listed twice, and one removal takes out
// one entry.
void FCollisionGrid::AddToCell(uint32 Slot, uint32 Class, const FCellCoord& Cell)
{
	FCellGroups& Groups = Cells.FindOrAdd(KeyOf(Cell));
	const auto Group =
		std::find_if(Groups.begin(), Groups.end(), [Class](const FCellGroup& Each) { return Each.Class == Class; });
	if (Group != Groups.end())
	{
		Group->Slots.push_back(Slot);
		return;
	}
	Groups.push_back(FCellGroup{Class, {Slot}});
}

// A cell, group or slot that is not there is ignored. Removal fills the gap with the last element,
// so neither slots nor groups keep their order.
void FCollisionGrid::RemoveFromCell(uint32 Slot, uint32 Class, const FCellCoord& Cell)
{
	const uint64 Key = KeyOf(Cell);
	FCellGroups* Groups = Cells.Find(Key);
	if (!Groups)
	{
		return;
	}
	const auto Group =
		std::find_if(Groups->begin(), Groups->end(), [Class](const FCellGroup& Each) { return Each.Class == Class; });
	if (Group == Groups->end())
	{
		return;
	}
	std::vector<uint32>& Slots = Group->Slots;
	const auto It = std::find(Slots.begin(), Slots.end(), Slot);
	if (It != Slots.end())
	{
		*It = Slots.back();
		Slots.pop_back();
	}
	// An emptied group has to go as well, since the cell is dropped only when it has no groups
	// left.
	if (Slots.empty())
	{
		std::swap(*Group, Groups->back());
		Groups->pop_back();
	}
	// Empty cells are dropped so a wandering proxy does not leave a trail of them behind.
	if (Groups->empty())
	{
		Cells.Remove(Key);
	}
}
