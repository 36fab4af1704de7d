// Allocation throughput of the memory manager (pools on) and of glibc malloc/free, the same
// traffic side by side: every iteration allocates a batch of blocks of random size in a range,
// touches each, then frees them in a shuffled order ("batch"), or frees each block at once
// ("pair"). The engine always runs worker threads (audio, movies), so an idle thread keeps the
// C library in its multi-threaded mode here too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "QzMemoryManager.h"

namespace {

struct MemMan {
    static constexpr const char* kName = "memman";
    static void* Alloc(std::size_t size) { return MemManAlloc(size, "bench", 8); }
    static void Free(void* p) { MemManFree(p); }
};

struct Malloc {
    static constexpr const char* kName = "malloc";
    static void* Alloc(std::size_t size) { return std::malloc(size); }
    static void Free(void* p) { std::free(p); }
};

struct Traffic {
    std::vector<std::size_t> sizes;
    std::vector<std::size_t> freeOrder;
};

// Live bytes per thread stay near 16 MiB at most, so four threads fit the 160 MiB heap.
std::size_t BatchFor(std::size_t largest) {
    return std::clamp<std::size_t>((std::size_t{16} << 20) / largest, 16, 512);
}

Traffic MakeTraffic(std::size_t smallest, std::size_t largest, int seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<std::size_t> size(smallest, largest);
    Traffic traffic;
    const std::size_t count = BatchFor(largest);
    for (std::size_t i = 0; i < count; ++i) {
        traffic.sizes.push_back(size(random));
        traffic.freeOrder.push_back(i);
    }
    std::shuffle(traffic.freeOrder.begin(), traffic.freeOrder.end(), random);
    return traffic;
}

template <class Allocator>
void Batch(benchmark::State& state) {
    const Traffic traffic = MakeTraffic(static_cast<std::size_t>(state.range(0)),
                                        static_cast<std::size_t>(state.range(1)), state.thread_index() + 1);
    std::vector<void*> blocks(traffic.sizes.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            blocks[i] = Allocator::Alloc(traffic.sizes[i]);
            *static_cast<volatile char*>(blocks[i]) = 1;
        }
        for (std::size_t index : traffic.freeOrder) Allocator::Free(blocks[index]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(blocks.size()));
}

template <class Allocator>
void Pair(benchmark::State& state) {
    const Traffic traffic = MakeTraffic(static_cast<std::size_t>(state.range(0)),
                                        static_cast<std::size_t>(state.range(1)), state.thread_index() + 1);
    for (auto _ : state) {
        for (std::size_t size : traffic.sizes) {
            void* p = Allocator::Alloc(size);
            *static_cast<volatile char*>(p) = 1;
            Allocator::Free(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(traffic.sizes.size()));
}

struct Range {
    std::int64_t smallest;
    std::int64_t largest;
};

template <class Allocator>
void Register(const char* pattern, void (*run)(benchmark::State&), Range range, int threads) {
    const std::string name = std::string(pattern) + "/" + std::to_string(range.smallest) + "-" +
                             std::to_string(range.largest) + "/" + Allocator::kName;
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Args({range.smallest, range.largest})
        ->Threads(threads)
        ->UseRealTime();
}

void RegisterAll() {
    const Range ranges[] = {{16, 64},     {65, 256},     {257, 1024},    {16, 1024},  // pools
                            {1025, 8192}, {8193, 65536}, {65537, 262144}};            // general heap
    for (int threads : {1, 4})
        for (const Range& range : ranges) {
            Register<MemMan>("batch", Batch<MemMan>, range, threads);
            Register<Malloc>("batch", Batch<Malloc>, range, threads);
        }
    for (int threads : {1, 4})
        for (const Range& range : ranges) {
            Register<MemMan>("pair", Pair<MemMan>, range, threads);
            Register<Malloc>("pair", Pair<Malloc>, range, threads);
        }
}

// Sleeps until the benchmarks are done.
class IdleThread {
public:
    IdleThread()
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              m_wake.wait(lock, [this] { return m_done; });
          }) {}
    ~IdleThread() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
    IdleThread idle;
    MemManInit();
    g_MemManPoolsEnabled = true;
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MemManShutdown();
    return 0;
}
