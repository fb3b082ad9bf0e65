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

void BM_LaunchToInteractiveMenu(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lanternfall-bench-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data()) != nullptr ? pattern : "";
    for (auto _ : state) {
        lf::World world{1};
        world.log.echo = false;
        lf::EngineConfig config;
        config.headless = true;
        config.dataDir = dir;
        lf::InstallEngineServices(world, config);
        lf::RegisterGame(world, lf::ProgramOptions{});
        world.scenes.BuildNow(*world.scenes.FindScene(lf::scene_name::kLogoBuildIndex));
        DrawFrame(world);
        world.scenes.BuildNow(*world.scenes.FindScene(lf::scene_name::kStartUpBuildIndex));
        DrawFrame(world);  // the start-up step asks for "Menu"; it is built at the frame's end
        DrawFrame(world);  // the menu's first frame: its panels start
        DrawFrame(world);
        benchmark::DoNotOptimize(world.Find(lf::object_name::kController));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LaunchToInteractiveMenu)->Unit(benchmark::kMillisecond);

// The engine services alone (renderer with its warm-up, fonts, audio, physics, network): the part
// of the launch that is not the game's, for the ratio against the whole.
void BM_EngineServicesOnly(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lanternfall-bench-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data()) != nullptr ? pattern : "";
    for (auto _ : state) {
        lf::World world{1};
        world.log.echo = false;
        lf::EngineConfig config;
        config.headless = true;
        config.dataDir = dir;
        lf::InstallEngineServices(world, config);
        benchmark::DoNotOptimize(world.GetService<lf::Renderer>());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_EngineServicesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
