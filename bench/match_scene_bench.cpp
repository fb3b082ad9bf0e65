// The match scene: reading the Castle map, building the whole scene (map objects, colliders,
// navigation mesh, pools), and a round in play (allocations per frame once the wave runs).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/map_data.h"
#include "game/match_scene.h"
#include "match/spawner_script.h"
#include "platform/engine.h"
#include "platform/nav/navigation.h"
#include "platform/program.h"
#include "platform/world.h"
#include "shared/names.h"
#include "support/alloc_counter.h"
#include "support/match_fixture.h"

namespace {

// A headless world as the program makes it, with the game's templates and scenes, on a data
// folder of its own.
struct Headless {
    std::filesystem::path dir;
    lf::World world{1};
    Headless() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lanternfall-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
        world.log.echo = false;
        lf::EngineConfig config;
        config.headless = true;
        config.dataDir = dir;
        lf::InstallEngineServices(world, config);
        lf::RegisterGame(world, lf::ProgramOptions{});
    }
    ~Headless() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_ReadCastleMap(benchmark::State& state) {
    const auto file = lf::MapFileFor(0);
    for (auto _ : state) {
        lf::MapLoadResult r = lf::LoadMapFile(file);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReadCastleMap)->Unit(benchmark::kMillisecond);

// Building "testscene" on the Castle map, its navigation mesh included.
void BM_BuildMatchScene(benchmark::State& state) {
    Headless h;
    const lf::SceneDef* scene = h.world.scenes.FindScene(lf::scene_name::kMatch);
    for (auto _ : state) {
        h.world.scenes.BuildNow(*scene);
        benchmark::DoNotOptimize(h.world.GetService<lf::Navigation>()->built());
    }
    state.counters["objects"] = static_cast<double>(h.world.allObjects().size());
}
BENCHMARK(BM_BuildMatchScene)->Unit(benchmark::kMillisecond);

// The Castle's navigation mesh alone, rebuilt from the scene's walls and props.
void BM_BuildCastleNavigation(benchmark::State& state) {
    Headless h;
    h.world.scenes.BuildNow(*h.world.scenes.FindScene(lf::scene_name::kMatch));
    h.world.RunFrame(1.0 / 60.0);
    lf::Navigation* nav = h.world.GetService<lf::Navigation>();
    const lf::NavBuildDef def = nav->buildDef();
    for (auto _ : state) benchmark::DoNotOptimize(nav->Build(def));
}
BENCHMARK(BM_BuildCastleNavigation)->Unit(benchmark::kMillisecond);

// Round 3 under way with all 32 zombies of the cap in play (each pooled zombie has made its health
// bar at its first activation), the first pick made so game time runs: the cost of a frame and
// its heap allocations.
void BM_RoundInPlay(benchmark::State& state) {
    lf::bench::HeadlessMatch m;
    if (!m.Problem().empty()) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    while (m.spawner->ronda < 3) m.spawner->IncrementarRonda();
    // Round 3's pause is 6 s and its 32 zombies come 1.8 s apart: all are in play by 64 s, and
    // the first of them times out at 96 s, after the 20 s measured here.
    for (int i = 0; i < 60 * 70; ++i) m.Frame();
    const int alive = m.spawner->cantZombies;
    if (alive == 0 || m.ZombiesAlive() != alive) {
        state.SkipWithError("the wave is not in play");
        return;
    }
    m.BeginChecks();
    const uint64_t before = lf::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        m.Frame();
        ++frames;
    }
    const uint64_t allocs = lf::bench::AllocationCount() - before;
    if (!m.EndChecks(frames, alive)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    state.counters["alive"] = alive;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_RoundInPlay)->Unit(benchmark::kMicrosecond)->Iterations(60 * 20);

}  // namespace

BENCHMARK_MAIN();
