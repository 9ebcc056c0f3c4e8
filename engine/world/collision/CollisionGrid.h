#pragma once

#include "engine/math/Vector.h"
#include "engine/world/collision/CellTable.h"

#include <optional>
#include <vector>

struct FCellCoord
{
	int32 X = 0;
	int32 Y = 0;
	int32 Z = 0;

	bool operator==(const FCellCoord&) const = default;
};

// Inclusive block of cells covered by a bounding box.
struct FCellRange
{
	FCellCoord Min;
	FCellCoord Max;

	bool operator==(const FCellRange&) const = default;
	bool Contains(const FCellCoord& Cell) const;
};

// Uniform spatial hash: each cell lists the proxy slots whose bounding box touches it, by response class.
// Cell coordinates are bounded so keys pack into 64 bits; anything reaching past the bound,
// or covering too many cells, is refused so the scene can keep it on its list of large proxies.
class FCollisionGrid
{
public:
	static constexpr int32 CellCoordLimit = 1 << 20;

	FCollisionGrid(float InCellSize, int32 InMaxCellsPerProxy);

	float GetCellSize() const { return CellSize; }

	// The cells a sphere's box covers, or empty when it does not belong in the grid.
	std::optional<FCellRange> RangeOf(const FVector& Center, float Radius) const;

	// The cell holding a point, clamped to the grid's bounds.
	FCellCoord CellOf(double X, double Y, double Z) const;

	// Half-extent of the region the grid covers, in world units, centred on the origin.
	double WorldExtent() const { return double(CellSize) * CellCoordLimit; }

	// A slot is listed in the group of its response class.
	void Insert(uint32 Slot, uint32 Class, const FCellRange& Range);
	void Remove(uint32 Slot, uint32 Class, const FCellRange& Range);
	// Touches only the cells that are in one range and not the other.
	void Move(uint32 Slot, uint32 Class, const FCellRange& From, const FCellRange& To);

	// The groups of slots listed in a cell; null for an empty cell.
	const FCellGroups* GroupsIn(const FCellCoord& Cell) const;

private:
	static uint64 KeyOf(const FCellCoord& Cell);
	// A world coordinate in cell units: the quotient by the cell size, to the bit.
	double InCells(double Value) const { return bExactInverse ? Value * InverseCellSize : Value / CellSize; }
	void AddToCell(uint32 Slot, uint32 Class, const FCellCoord& Cell);
	void RemoveFromCell(uint32 Slot, uint32 Class, const FCellCoord& Cell);

	float CellSize;
	// A power of two's reciprocal is exact, and multiplying by it gives the quotient's own bits at a fraction of a
	// division's cost; other sizes divide.
	double InverseCellSize;
	bool bExactInverse;
	int32 MaxCellsPerProxy;
	FCellTable Cells;
};

// Calls Visit(Cell) for every cell of Range, X fastest.
template <typename FVisitor>
void ForEachCell(const FCellRange& Range, FVisitor&& Visit)
{
	for (int32 Z = Range.Min.Z; Z <= Range.Max.Z; ++Z)
	{
		for (int32 Y = Range.Min.Y; Y <= Range.Max.Y; ++Y)
		{
			for (int32 X = Range.Min.X; X <= Range.Max.X; ++X)
			{
				Visit(FCellCoord{X, Y, Z});
			}
		}
	}
}
