// The loop over a scene of 1,000 active behaviours: cost per behaviour callback and heap
// allocations per frame after warm-up.

#include <benchmark/benchmark.h>

#include "platform/world.h"
#include "support/alloc_counter.h"

namespace {

class Busy : public lf::Behaviour {
public:
    int counter = 0;
    void OnPhysicsTick() override { ++counter; }
    void OnTick() override { ++counter; }
    void OnLateTick() override { ++counter; }
};

constexpr int kBehaviours = 1000;

void BM_LoopCallbacks(benchmark::State& state) {
    lf::World world;
    world.log.echo = false;
    for (int i = 0; i < kBehaviours; ++i) world.CreateObject("o").AddComponent<Busy>();
    // 0.02 s frames: one physics tick, one frame tick and one late tick per behaviour.
    for (int i = 0; i < 10; ++i) world.RunFrame(0.02);

    const uint64_t allocsBefore = lf::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        world.RunFrame(0.02);
        ++frames;
    }
    const uint64_t allocs = lf::bench::AllocationCount() - allocsBefore;
    const double callbacks = static_cast<double>(frames) * kBehaviours * 3;
    state.counters["ns_per_callback"] = benchmark::Counter(
        callbacks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_LoopCallbacks)->Unit(benchmark::kMicrosecond);

// Activating and deactivating pooled objects every frame, as zombies and attacks do.
void BM_PoolChurn(benchmark::State& state) {
    lf::World world;
    world.log.echo = false;
    std::vector<lf::GameObject*> pool;
    for (int i = 0; i < kBehaviours; ++i) {
        pool.push_back(&world.CreateObject("o"));
        pool.back()->AddComponent<Busy>();
    }
    for (int i = 0; i < 10; ++i) world.RunFrame(0.02);
    const uint64_t allocsBefore = lf::bench::AllocationCount();
    int64_t frames = 0;
    size_t next = 0;
    for (auto _ : state) {
        for (int k = 0; k < 20; ++k) {
            lf::GameObject* o = pool[next++ % pool.size()];
            o->SetActive(!o->activeSelf());
        }
        world.RunFrame(0.02);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(lf::bench::AllocationCount() - allocsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_PoolChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
