#include "engine/world/collision/CollisionGrid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every cell size puts a point in the cell its exact quotient names, on the edges between cells and a float to
// either side of them (49 is a size whose reciprocal, multiplied back, falls short of a whole number).
TEST(CollisionGridCells, PointsOnAndBesideCellEdgesFallInTheQuotientsCell)
{
	for (const float CellSize : {1024.f, 0.25f, 1048576.f, 49.f, 1000.f, 3.f})
	{
		const FCollisionGrid Grid(CellSize, 64);
		for (int32 Edge = -40; Edge <= 40; ++Edge)
		{
			const float OnEdge = static_cast<float>(Edge) * CellSize;
			for (const float X : {std::nextafter(OnEdge, -INFINITY), OnEdge, std::nextafter(OnEdge, INFINITY)})
			{
				const std::optional<FCellRange> Range = Grid.RangeOf(FVector(X, -X, 0.f), 0.f);
				ASSERT_TRUE(Range) << CellSize << " " << X;
				const int32 Expected = static_cast<int32>(std::floor(double(X) / CellSize));
				EXPECT_EQ(Expected, Range->Min.X) << CellSize << " " << X;
				EXPECT_EQ(static_cast<int32>(std::floor(-double(X) / CellSize)), Range->Min.Y) << CellSize << " " << X;
				EXPECT_EQ(Expected, Grid.CellOf(X, 0.0, 0.0).X) << CellSize << " " << X;
			}
		}
	}
}
}
