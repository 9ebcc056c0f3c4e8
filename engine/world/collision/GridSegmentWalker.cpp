/*
 * Steps through grid cells from the one at TBegin to the one at TEnd, crossing one cell face at a
 * time. The constructor works out, for each axis, the time of the next crossing and the interval
 * between crossings; Next then steps the axis whose crossing comes first.
 */
#include "engine/world/collision/GridSegmentWalker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double Never = std::numeric_limits<double>::infinity();

int32 Component(const FCellCoord& Coord, int Axis)
{
	return Axis == 0 ? Coord.X : (Axis == 1 ? Coord.Y : Coord.Z);
}
}

FGridSegmentWalker::FGridSegmentWalker(
	const FCollisionGrid& Grid, const FVector& Start, const FVector& Delta, double TBegin, double TEnd)
	: EndTime(TEnd)
{
	const double S[3] = {Start.X, Start.Y, Start.Z};
	const double D[3] = {Delta.X, Delta.Y, Delta.Z};
	const FCellCoord First = Grid.CellOf(S[0] + TBegin * D[0], S[1] + TBegin * D[1], S[2] + TBegin * D[2]);
	const FCellCoord Last = Grid.CellOf(S[0] + TEnd * D[0], S[1] + TEnd * D[1], S[2] + TEnd * D[2]);
	const double Size = Grid.GetCellSize();
	StepsLeft = 0;
	for (int Axis = 0; Axis < 3; ++Axis)
	{
		Cell[Axis] = Component(First, Axis);
		EndCell[Axis] = Component(Last, Axis);
		Step[Axis] = EndCell[Axis] > Cell[Axis] ? 1 : (EndCell[Axis] < Cell[Axis] ? -1 : 0);
		StepsLeft += std::abs(int64(EndCell[Axis]) - Cell[Axis]);
		if (Step[Axis] == 0)
		{
			NextCrossing[Axis] = Never;
			CrossingInterval[Axis] = Never;
			continue;
		}
		// A positive step leaves through the upper face, a negative one through the lower. With
		// cell size 1024, cell 2, start 2100 and delta 2000, the boundary is 3072, the first
		// crossing is at 0.486 and later ones follow every 0.512.
		const double Boundary = (double(Cell[Axis]) + (Step[Axis] > 0 ? 1.0 : 0.0)) * Size;
		NextCrossing[Axis] = (Boundary - S[Axis]) / D[Axis];
		CrossingInterval[Axis] = Size / std::abs(D[Axis]);
	}
}

bool FGridSegmentWalker::Next(FCellCoord& OutCell, double& OutExitTime)
{
	if (bDone)
	{
		return false;
	}
	OutCell = FCellCoord{Cell[0], Cell[1], Cell[2]};
	// The end cell has no crossing of its own, so it is left at the end of the segment.
	if (StepsLeft == 0)
	{
		OutExitTime = EndTime;
		bDone = true;
		return true;
	}
	// Only axes still short of the end cell may step: rounding at a corner can then never walk
	// past the end, and the walk always takes exactly the counted number of steps.
	const int32 Axis = PickAxis();
	OutExitTime = std::min(NextCrossing[Axis], EndTime);
	Cell[Axis] += Step[Axis];
	NextCrossing[Axis] += CrossingInterval[Axis];
	--StepsLeft;
	return true;
}

// Equal crossings go to the lowest axis. The result is -1 only when all axes have arrived, which
// Next rules out by checking StepsLeft first.
int32 FGridSegmentWalker::PickAxis() const
{
	int32 Best = -1;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (Cell[Axis] == EndCell[Axis])
		{
			continue;
		}
		if (Best < 0 || NextCrossing[Axis] < NextCrossing[Best])
		{
			Best = Axis;
		}
	}
	return Best;
}
