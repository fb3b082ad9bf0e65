// From launch to a menu a player can press, without the logo's and the reveal's own waits: the
// engine services installed, the game registered, the logo scene built and drawn, the start-up
// step, and the "Menu" scene built and drawn with its panels answering. Each step's scene is built
// at once where the game would wait for its fade. Goal: well under 300 ms.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/game.h"
#include "platform/engine.h"
#include "platform/program.h"
#include "platform/render/renderer.h"
#include "platform/world.h"
#include "shared/names.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void DrawFrame(lf::World& world) {
    world.RunFrame(kFrame);
    if (auto* r = world.GetService<lf::Renderer>()) r->RenderFrame();
}

// A throw-away data folder for the benchmark's worlds, removed afterwards.
struct BenchFolder {
    std::filesystem::path path;
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lanternfall-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// A quiet headless world with the engine services, as the program makes it.
void InstallServices(lf::World& world, const std::filesystem::path& dir) {
    world.log.echo = false;
    lf::EngineConfig config;
    config.headless = true;
    config.dataDir = dir;
    lf::InstallEngineServices(world, config);
}

void BM_LaunchToInteractiveMenu(benchmark::State& state) {
    const BenchFolder dir;
    for (auto _ : state) {
        lf::World world{1};
        InstallServices(world, dir.path);
        lf::RegisterGame(world, lf::ProgramOptions{});
        world.scenes.BuildNow(*world.scenes.FindScene(lf::scene_name::kLogoBuildIndex));
        DrawFrame(world);
        world.scenes.BuildNow(*world.scenes.FindScene(lf::scene_name::kStartUpBuildIndex));
        DrawFrame(world);  // the start-up step asks for "Menu"; it is built at the frame's end
        DrawFrame(world);  // the menu's first frame: its panels start
        DrawFrame(world);
        benchmark::DoNotOptimize(world.Find(lf::object_name::kController));
    }
}
BENCHMARK(BM_LaunchToInteractiveMenu)->Unit(benchmark::kMillisecond);

// The engine services alone (renderer with its warm-up, fonts, audio, physics, network): the part
// of the launch that is not the game's, for the ratio against the whole.
void BM_EngineServicesOnly(benchmark::State& state) {
    const BenchFolder dir;
    for (auto _ : state) {
        lf::World world{1};
        InstallServices(world, dir.path);
        lf::Renderer* renderer = world.GetService<lf::Renderer>();
        if (renderer == nullptr) {
            state.SkipWithError("no renderer");
            return;
        }
        renderer->WarmupShaders();  // what the logo scene's warm-up does at launch
    }
}
BENCHMARK(BM_EngineServicesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
