// Linked-heap allocate/free pairs and pool allocations per second, beside the C
// library's malloc/free on the same pattern. Compare items_per_second across rows.

#include "Source/Memory/LinkedHeap.h"
#include "Source/Memory/StlPoolAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{

// Actor-sized requests, a few live at a time, freed in mixed order.
const size_t SIZES[8] = {48, 96, 160, 64, 256, 80, 128, 200};
// Slots are reused round-robin, so each iteration frees the block allocated LIVE iterations
// earlier and at most 64 blocks are live at once.
const int LIVE = 64;

void BM_LinkedHeapPairs(benchmark::State& state)
{
    LinkedHeap heap(262144);
    void* live[LIVE] = {};
    size_t i = 0;
    for (auto _ : state)
    {
        // LIVE is a multiple of 8, so slot k is always refilled with SIZES[k % 8]; slot 9, for
        // example, always gets 96 bytes, and each free is followed by an allocation of the same
        // size.
        void*& slot = live[i % LIVE];
        heap.Release(slot, false);
        slot = heap.Allocate(SIZES[i % 8], "bench");
        benchmark::DoNotOptimize(slot);
        ++i;
    }
    // One item is one release-and-allocate pair.
    state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_LinkedHeapPairs);

void BM_MallocPairs(benchmark::State& state)
{
    void* live[LIVE] = {};
    size_t i = 0;
    for (auto _ : state)
    {
        void*& slot = live[i % LIVE];
        // free(NULL) does nothing, so the first 64 iterations only allocate.
        free(slot);
        slot = malloc(SIZES[i % 8]);
        benchmark::DoNotOptimize(slot);
        ++i;
    }
    // Returns the blocks still live when timing ends.
    for (void* p : live)
        free(p);
    state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_MallocPairs);

// Container-style use: many small allocations, then all freed.
void BM_PoolAllocations(benchmark::State& state)
{
    const int count = 256;
    std::vector<void*> blocks((size_t)count);
    for (auto _ : state)
    {
        // The pool is built and dropped inside the loop, so its set-up and teardown are timed with
        // the allocations.
        Ombrel::StlPoolAllocatorStructs::SharedData* pool =
            new Ombrel::StlPoolAllocatorStructs::SharedData(512, true);
        pool->AddRef();
        for (int i = 0; i < count; ++i)
            blocks[(size_t)i] = pool->Allocate(SIZES[i % 8] / 4, nullptr);
        // Only the even-indexed half is freed one by one before the reference is dropped.
        for (int i = 0; i < count; i += 2)
            pool->Free(blocks[(size_t)i]);
        benchmark::DoNotOptimize(blocks.data());
        pool->DropRef();
    }
    // Each iteration counts its 256 allocations.
    state.SetItemsProcessed((int64_t)state.iterations() * count);
}
BENCHMARK(BM_PoolAllocations);

void BM_MallocAllocations(benchmark::State& state)
{
    const int count = 256;
    std::vector<void*> blocks((size_t)count);
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            blocks[(size_t)i] = malloc(SIZES[i % 8] / 4);
        for (int i = 0; i < count; ++i)
            free(blocks[(size_t)i]);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * count);
}
BENCHMARK(BM_MallocAllocations);

} // namespace
