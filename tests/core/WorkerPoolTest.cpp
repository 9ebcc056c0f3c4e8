#include "engine/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

// Every index runs once, in chunks of at most the size asked, and no two chunks share a slot at once; job after
// job, as a pool serves flush after flush.
TEST(FWorkerPool, RunsEveryIndexOnceWithOneChunkPerSlotAtATime)
{
	struct FCase
	{
		int32 Workers;
		int32 Count;
		int32 ChunkSize;
	};
	for (const FCase& Case : {FCase{0, 100, 7}, FCase{3, 0, 4}, FCase{3, 5, 8}, FCase{3, 1000, 1}, FCase{7, 999, 32}})
	{
		FWorkerPool Pool(Case.Workers);
		ASSERT_EQ(Pool.GetNumSlots(), Case.Workers + 1);
		std::vector<std::atomic<int32>> Busy(static_cast<size_t>(Pool.GetNumSlots()));
		for (int32 Job = 0; Job < 20; ++Job)
		{
			std::vector<std::atomic<int32>> Runs(static_cast<size_t>(Case.Count));
			std::atomic<bool> bTooLong{false};
			std::atomic<bool> bSlotShared{false};
			Pool.ParallelFor(Case.Count, Case.ChunkSize, [&](int32 Begin, int32 End, int32 Slot) {
				bSlotShared = bSlotShared || Busy[static_cast<size_t>(Slot)].fetch_add(1) != 0;
				bTooLong = bTooLong || End - Begin > Case.ChunkSize || Begin >= End;
				for (int32 Index = Begin; Index < End; ++Index)
				{
					Runs[static_cast<size_t>(Index)].fetch_add(1);
				}
				Busy[static_cast<size_t>(Slot)].fetch_sub(1);
			});
			for (int32 Index = 0; Index < Case.Count; ++Index)
			{
				ASSERT_EQ(Runs[static_cast<size_t>(Index)].load(), 1) << Case.Workers << " workers, index " << Index;
			}
			EXPECT_FALSE(bTooLong) << Case.Workers << " workers";
			EXPECT_FALSE(bSlotShared) << Case.Workers << " workers";
		}
	}
}
