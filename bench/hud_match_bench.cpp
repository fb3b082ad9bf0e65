// The whole match loop headless with the HUD and the autopilot at round 20: the zombie cap in
// play, the map's lights and the hero's aiming light; a frame without drawing and with drawing,
// and the allocations per frame once warmed up.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/game.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "platform/engine.h"
#include "platform/program.h"
#include "platform/render/renderer.h"
#include "platform/world.h"
#include "shared/names.h"
#include "support/alloc_counter.h"

namespace {

struct BotMatchAtRound20 {
    std::filesystem::path dir;
    lf::World world{1};
    lf::InputManager* hud = nullptr;
    lf::SpawnerScript* spawner = nullptr;

    BotMatchAtRound20() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lanternfall-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
        world.log.echo = false;
        lf::EngineConfig config;
        config.headless = true;
        config.dataDir = dir;
        lf::InstallEngineServices(world, config);
        lf::ProgramOptions options;
        options.bot = true;
        lf::RegisterGame(world, options);
        world.scenes.BuildNow(*world.scenes.FindScene(lf::scene_name::kMatch));
        hud = world.Find(lf::object_name::kInputManager)->GetComponent<lf::InputManager>();
        // The start sequence and the first pick (the autopilot makes it), then round 20.
        for (int i = 0; i < 200 && !hud->flow.started; ++i) world.RunFrame(1.0 / 60.0);
        spawner = hud->flow.Spawner->GetComponent<lf::SpawnerScript>();
        while (spawner->ronda < 20) spawner->IncrementarRonda();
        // The hero cannot fall while measured; the zombies fill up to their cap.
        for (int i = 0; i < 60 * 30; ++i) {
            if (hud->playerScript) hud->playerScript->vitals.health = 1e6f;
            world.RunFrame(1.0 / 60.0);
        }
    }
    ~BotMatchAtRound20() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void Measure(benchmark::State& state, bool draw) {
    BotMatchAtRound20 m;
    lf::Renderer* renderer = m.world.GetService<lf::Renderer>();
    for (int i = 0; i < 120; ++i) {  // warm up both paths
        m.world.RunFrame(1.0 / 60.0);
        if (draw) renderer->RenderFrame();
    }
    const double time0 = m.world.clock.timeExact();
    const uint64_t before = lf::bench::AllocationCount();
    lf::bench::TraceAllocations(lf::bench::AllocationTraceAsked());
    int64_t frames = 0;
    for (auto _ : state) {
        if (m.hud->playerScript) m.hud->playerScript->vitals.health = 1e6f;
        m.world.RunFrame(1.0 / 60.0);
        if (draw) renderer->RenderFrame();
        ++frames;
    }
    lf::bench::TraceAllocations(false);
    const uint64_t allocs = lf::bench::AllocationCount() - before;
    // The work timed: the match running (the autopilot made the first pick) with its wave.
    if (!m.hud->flow.started || m.world.clock.timeExact() - time0 < 0.9 * static_cast<double>(frames) / 60.0) {
        state.SkipWithError("game time stood still");
        return;
    }
    if (m.spawner->cantZombies == 0) {
        state.SkipWithError("no zombie in play");
        return;
    }
    state.counters["round"] = m.spawner->ronda;
    state.counters["alive"] = m.spawner->cantZombies;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

void BM_MatchLoopRound20(benchmark::State& state) { Measure(state, false); }
void BM_MatchLoopRound20Drawn(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_MatchLoopRound20)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_MatchLoopRound20Drawn)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
