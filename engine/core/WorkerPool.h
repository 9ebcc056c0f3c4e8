#pragma once

#include "engine/core/CoreTypes.h"

#include <atomic>
#include <thread>
#include <type_traits>
#include <vector>

// A few threads that share out the chunks of an index range with the thread that asks. Chunks are claimed one at a
// time from a counter, so a slow thread holds up only the chunk it has; the asking thread claims too and then waits
// only for chunks already claimed, never for a worker that has not woken. Between jobs the workers sleep.
class FWorkerPool
{
public:
	// NumWorkers threads besides the asking one; 0 runs every job on the asking thread.
	explicit FWorkerPool(int32 NumWorkers);
	FWorkerPool(const FWorkerPool&) = delete;
	FWorkerPool& operator=(const FWorkerPool&) = delete;
	~FWorkerPool();

	// The threads that may run a job's chunks, the asking one included: slots 0 to this, less one.
	int32 GetNumSlots() const { return static_cast<int32>(Threads.size()) + 1; }

	// Runs Body(Begin, End, Slot) for each chunk of [0, Count), at most ChunkSize long, once each, and returns when
	// every chunk has run. No two chunks run at once in the same Slot (0 for the asking thread), which tells the body
	// whose scratch it may use. One job at a time: a body must not start another.
	template <class TBody>
	void ParallelFor(int32 Count, int32 ChunkSize, TBody&& Body)
	{
		using FBody = std::remove_reference_t<TBody>;
		Run(Count, ChunkSize, &Body, [](void* Context, int32 Begin, int32 End, int32 Slot) {
			(*static_cast<FBody*>(Context))(Begin, End, Slot);
		});
	}

private:
	using FChunkFunction = void (*)(void* Context, int32 Begin, int32 End, int32 Slot);

	// Entry packs whether the current job still takes helpers (the top bit) and how many are in it (the rest).
	static constexpr uint64 OpenBit = uint64{1} << 63;

	void Run(int32 Count, int32 ChunkSize, void* Context, FChunkFunction Function);
	void RunChunks(int32 Slot);
	void WorkerLoop(int32 Slot);
	// True once the worker has joined the open job; false when there is none to join.
	bool TryJoin();
	// Waits for a job after Seen, spinning a little first; false when the pool is stopping.
	bool WaitForJob(uint32& Seen) const;

	std::vector<std::thread> Threads;
	// The job: written by the asking thread only while no worker is in one.
	void* JobContext = nullptr;
	FChunkFunction JobFunction = nullptr;
	int32 JobCount = 0;
	int32 JobChunkSize = 1;
	alignas(64) std::atomic<int32> NextIndex{0};
	alignas(64) std::atomic<uint64> Entry{0};
	// Moves on with each job, and when the pool stops; the sleeping workers wait on it.
	alignas(64) std::atomic<uint32> JobGeneration{0};
	std::atomic<bool> bStopping{false};
};
