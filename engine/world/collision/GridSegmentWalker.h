#pragma once

#include "engine/world/collision/CollisionGrid.h"

// Visits, in order, the grid cells a segment passes through (3D DDA), each with the segment
// time at which the segment leaves it, so a trace can stop once its best hit lies behind it.
class FGridSegmentWalker
{
public:
	// Walks Start + t * Delta for t in [TBegin, TEnd]; the caller has clipped that part to the grid.
	FGridSegmentWalker(
		const FCollisionGrid& Grid, const FVector& Start, const FVector& Delta, double TBegin, double TEnd);

	// Cells the walk will visit at most; lets a caller pick a cheaper brute-force scan instead.
	int64 CellCount() const { return StepsLeft + 1; }

	// The next cell and the time the segment exits it; false once the walk is done.
	bool Next(FCellCoord& OutCell, double& OutExitTime);

private:
	int32 PickAxis() const;

	int32 Cell[3];
	int32 EndCell[3];
	int32 Step[3];
	double NextCrossing[3];
	double CrossingInterval[3];
	double EndTime;
	int64 StepsLeft;
	bool bDone = false;
};
