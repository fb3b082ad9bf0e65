// One physics tick of 100 zombies chasing the hero in the Castle match, once the first pick is
// made and the wave is in play: the zombies' steering, strikes and status checks, their path
// agents, the physics step and its contacts, plus the frame's animators. Reports microseconds
// and allocations (malloc level) per tick after warm-up. The lights are switched off: the lights'
// own benchmark and the scaling table measure them.

#include <benchmark/benchmark.h>

#include "support/alloc_counter.h"
#include "support/match_fixture.h"

namespace {

constexpr int kZombies = 100;
constexpr double kTick = 0.02;  // one physics tick per frame

void BM_ZombiesChaseTheHero(benchmark::State& state) {
    lf::bench::HeadlessMatch m;
    m.LightsOff();
    if (!m.Populate(3, kZombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    m.BeginChecks();
    const uint64_t steps0 = m.PhysicsSteps();
    const uint64_t allocsBefore = lf::bench::AllocationCount();
    int64_t ticks = 0;
    for (auto _ : state) {
        m.Frame(kTick);
        ++ticks;
    }
    const uint64_t allocs = lf::bench::AllocationCount() - allocsBefore;
    if (!m.EndChecks(ticks, kZombies, kTick)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    state.counters["allocs_per_tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
    state.counters["steps_per_tick"] = static_cast<double>(m.PhysicsSteps() - steps0) / static_cast<double>(ticks);
    state.counters["zombies"] = m.ZombiesAlive();
}
// A fixed stretch of 20 s of play, long enough for every zombie to be on its way.
BENCHMARK(BM_ZombiesChaseTheHero)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
