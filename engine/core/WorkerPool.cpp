#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <chrono>

namespace
{
// How long a worker keeps looking for the next job before it sleeps: the jobs of one task (a net flush's passes)
// follow each other closely, while tasks are a frame or more apart.
constexpr std::chrono::microseconds SpinBeforeSleep{50};

void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
	__builtin_ia32_pause();
#else
	std::this_thread::yield();
#endif
}
}

FWorkerPool::FWorkerPool(int32 NumWorkers)
{
	Threads.reserve(static_cast<size_t>(std::max(NumWorkers, 0)));
	for (int32 Slot = 1; Slot <= NumWorkers; ++Slot)
	{
		Threads.emplace_back([this, Slot] { WorkerLoop(Slot); });
	}
}

FWorkerPool::~FWorkerPool()
{
	bStopping.store(true, std::memory_order_relaxed);
	JobGeneration.fetch_add(1, std::memory_order_release);
	JobGeneration.notify_all();
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
}

void FWorkerPool::Run(int32 Count, int32 ChunkSize, void* Context, FChunkFunction Function)
{
	ChunkSize = std::max(ChunkSize, 1);
	if (Threads.empty() || Count <= ChunkSize)
	{
		for (int32 Begin = 0; Begin < Count; Begin += ChunkSize)
		{
			Function(Context, Begin, std::min(Begin + ChunkSize, Count), 0);
		}
		return;
	}
	JobContext = Context;
	JobFunction = Function;
	JobCount = Count;
	JobChunkSize = ChunkSize;
	NextIndex.store(0, std::memory_order_relaxed);
	// Publishes the job to whoever joins it.
	Entry.store(OpenBit, std::memory_order_release);
	JobGeneration.fetch_add(1, std::memory_order_release);
	JobGeneration.notify_all();
	RunChunks(0);
	// Every chunk is claimed: no one joins any more, and those who did are finishing theirs.
	uint64 State = Entry.fetch_and(~OpenBit, std::memory_order_acq_rel);
	while ((State & ~OpenBit) != 0)
	{
		Relax();
		State = Entry.load(std::memory_order_acquire);
	}
}

void FWorkerPool::RunChunks(int32 Slot)
{
	for (;;)
	{
		const int32 Begin = NextIndex.fetch_add(JobChunkSize, std::memory_order_relaxed);
		if (Begin >= JobCount)
		{
			return;
		}
		JobFunction(JobContext, Begin, std::min(Begin + JobChunkSize, JobCount), Slot);
	}
}

void FWorkerPool::WorkerLoop(int32 Slot)
{
	uint32 Seen = 0;
	while (WaitForJob(Seen))
	{
		if (TryJoin())
		{
			RunChunks(Slot);
			Entry.fetch_sub(1, std::memory_order_release);
		}
	}
}

bool FWorkerPool::TryJoin()
{
	uint64 State = Entry.load(std::memory_order_relaxed);
	while ((State & OpenBit) != 0)
	{
		// Acquires the job that the asking thread published before opening it.
		if (Entry.compare_exchange_weak(State, State + 1, std::memory_order_acquire, std::memory_order_relaxed))
		{
			return true;
		}
	}
	return false;
}

bool FWorkerPool::WaitForJob(uint32& Seen) const
{
	const auto SpinUntil = std::chrono::steady_clock::now() + SpinBeforeSleep;
	uint32 Generation = JobGeneration.load(std::memory_order_acquire);
	for (int32 Spins = 0; Generation == Seen; ++Spins)
	{
		if ((Spins & 63) == 63 && std::chrono::steady_clock::now() >= SpinUntil)
		{
			JobGeneration.wait(Seen, std::memory_order_acquire);
		}
		else
		{
			Relax();
		}
		Generation = JobGeneration.load(std::memory_order_acquire);
	}
	Seen = Generation;
	return !bStopping.load(std::memory_order_relaxed);
}
