// A match-sized frame on the software renderer at 1280 x 720: 150 sprites, 8 light meshes of 300
// vertices in darkness, and an interface (bars, panels, labels). Prints the time per frame, the
// share spent in the light map, heap allocations per frame and SVG rasterisations after warm-up
// (sprites are rasterised once per size, never per frame). One run per quality level. Then the
// running match drawn at round 20, at 1280 x 720 and 2400 x 1080, against one opaque full-screen
// texture copy of the same size, in the same run (LF_LIGHT_THREADS sets the light map's workers;
// run under taskset for a machine of fewer cores).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/world.h"
#include "support/alloc_counter.h"
#include "support/match_fixture.h"
#include "support/median_reporter.h"

namespace {

using namespace lf;

// Three benchmarks time the drawing, and main runs them through one reporter that can look their
// results up by name afterwards. Each builds its own world, so they share no scene state, only the
// allocation counter, which is read as a difference of two snapshots. The two frame benchmarks
// follow the same order: build the scene, run warm-up frames, take the starting counts, run the
// timed loop, then turn totals into per-frame counters. The third times a single blended layer and
// serves as the yardstick for the drawn match.
constexpr int kSprites = 150;
constexpr int kLights = 8;
constexpr int kLightVertices = 300;

// Health bars, ability buttons, labels: about what the match HUD draws.
class HudPass : public RenderPass {
public:
    void DrawPass(Painter& p, RenderStage) override {
        p.FillRect({20, 20, 300, 24}, Color::Hex(0x1A1614E0));
        // The fill sits 2 pixels inside its backing bar, so a full bar is 300 - 2 * 2 = 296 wide;
        // 0.7 of that is 207.2.
        p.FillRect({22, 22, 296 * 0.7f, 20}, Color::Hex(0xB8322AFF));
        p.FillRect({20, 50, 300, 14}, Color::Hex(0x1A1614E0));
        p.FillRect({22, 52, 296 * 0.4f, 10}, Color::Hex(0x4A9A5AFF));
        for (int i = 0; i < 4; ++i) {
            // Buttons run from right to left: i = 0 starts at x = 1160 and i = 3 at 800, each 100
            // wide with a gap of 20. The numbers assume a picture 1280 wide.
            const Rect r{1280.0f - 120.0f * static_cast<float>(i + 1), 590, 100, 100};
            p.DrawSprite("engine/circle", r, Color::Hex(0x2A2622FF));
            p.FillRect({r.x + 10, r.y + 40, 80, 20}, Color::Hex(0x00000080), 15.0f * static_cast<float>(i));
            p.DrawText("12", r, TextStyle{28, Color::White(), TextAlign::MiddleCenter});
        }
        p.DrawSprite("engine/panel", {490, 10, 300, 60});
        p.DrawText("Round 7", {490, 10, 300, 60}, TextStyle{32, Color::Hex(0xE8D9B0FF), TextAlign::MiddleCenter, false, true});
        p.DrawText("Zombies left: 38", {20, 70, 300, 30}, TextStyle{18, Color::White()});
        p.DrawText("Kills 124", {1100, 20, 160, 30}, TextStyle{18, Color::White(), TextAlign::UpperRight});
    }
};

// Builds a triangle fan: vertex 0 is the centre and the other 299 form the rim. Vertices, uv and
// colors are filled in step, one entry each per vertex, because the triangles index all three
// alike.
std::shared_ptr<Mesh> LightFan(float radius) {
    auto mesh = std::make_shared<Mesh>();
    const int rim = kLightVertices - 1;
    mesh->vertices.push_back({0, 0, 0});
    mesh->uv.push_back({0.5f, 0.5f});
    mesh->colors.push_back({255, 230, 180, 0});
    for (int i = 0; i < rim; ++i) {
        // Dividing by rim - 1 makes the last rim point (298 / 298) land a full turn on from the
        // first, so the fan closes without an index that wraps round.
        const float a = static_cast<float>(i) / static_cast<float>(rim - 1) * 6.2831853f;
        // A ragged rim, as shadows cut it.
        const float r = radius * (0.7f + 0.3f * std::fabs(std::sin(a * 3.0f)));
        // The radius swings between 0.7 and 1.0 of the full one, so 2.45 to 3.5 for the lights
        // here.
        mesh->vertices.push_back({std::cos(a) * r, std::sin(a) * r, 0});
        // The uv follows the real distance from the centre, so the ragged rim cuts the light's
        // picture instead of squeezing it. A point at 0.7 of the radius along +x gets u = 0.85,
        // one at the full radius 1.0.
        mesh->uv.push_back({0.5f + std::cos(a) * r / radius * 0.5f, 0.5f + std::sin(a) * r / radius * 0.5f});
        mesh->colors.push_back({255, 230, 180, 0});
    }
    // The last pass uses i = 298 and so reaches vertex 299, the final one; that gives 298
    // triangles.
    for (int i = 1; i < rim; ++i) {
        mesh->triangles.push_back(0);
        mesh->triangles.push_back(i);
        mesh->triangles.push_back(i + 1);
    }
    mesh->MarkChanged();
    return mesh;
}

// The library may call this several times while it settles on an iteration count, and each call
// builds the whole scene again, so nothing carries over between calls.
void BM_MatchFrame(benchmark::State& state) {
    World world;
    world.log.echo = false;
    EngineConfig config;
    InstallEngineServices(world, config);
    Renderer& renderer = *world.GetService<Renderer>();
    renderer.SetQualityLevel(static_cast<int>(state.range(0)));
    renderer.ambientLight = Color{0.08f, 0.08f, 0.12f, 1};

    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().localPosition = {0, 10, 0};
    cam.AddComponent<Camera>().orthographicSize = 6;

    // Floor tiles, walls, zombies, heroes: 150 sprites of a few pictures and sizes.
    const char* pictures[] = {"engine/square", "engine/circle", "engine/arrow", "engine/panel"};
    std::vector<GameObject*> movers;
    for (int i = 0; i < kSprites; ++i) {
        GameObject& o = world.CreateObject("s");
        // A grid of 15 columns and 10 rows; i = 47 is column 2, row 3, at x = -7.2, z = -1.9. The
        // integer division i / 15 picks the row.
        o.transform().localPosition = {static_cast<float>(i % 15) * 1.4f - 10.0f, 0,
                                       static_cast<float>(i / 15) * 1.2f - 5.5f};
        o.transform().SetLocalEulerAngles({90, static_cast<float>(i * 37 % 360), 0});
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite = pictures[i % 4];
        s.size = i < 60 ? glm::vec2(1.4f, 1.2f) : glm::vec2(0.8f, 0.8f);
        // The modulo keeps red below 1: it peaks at 0.6 + 0.004 * 99 = 0.996.
        s.color = Color{0.6f + 0.004f * static_cast<float>(i % 100), 0.7f, 0.8f, 1};
        s.sortingOrder = i < 60 ? 0 : 2;
        // Only the 90 smaller sprites move. The pointers are used until the last timed frame, so
        // these objects must live that long.
        if (i >= 60) movers.push_back(&o);
    }
    const std::shared_ptr<Material> light = renderer.LoadMaterial("RadialLight");
    for (int i = 0; i < kLights; ++i) {
        GameObject& o = world.CreateObject("light");
        // Two rows of four: i = 5 stands at x = -2.5, z = 3.
        o.transform().localPosition = {static_cast<float>(i % 4) * 5.0f - 7.5f, 0, static_cast<float>(i / 4) * 6.0f - 3.0f};
        o.transform().SetLocalEulerAngles({90, 0, 0});
        o.AddComponent<MeshFilter>().mesh = LightFan(3.5f);
        o.AddComponent<MeshRenderer>().material = light;
    }
    GameObject& sparks = world.CreateObject("sparks");
    sparks.transform().SetLocalEulerAngles({90, 0, 0});
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.rateOverTime = 40;
    ps.startLifetimeMin = ps.startLifetimeMax = 1;
    ps.colorOverLifetimeEnd = Color{1, 0.5f, 0.2f, 0};
    HudPass hud;
    renderer.AddPass(&hud, RenderStage::Interface);
    renderer.drawEveryFrame = true;
    renderer.WarmupShaders();

    // Adding k shifts the phase, so neighbours move differently. The running sum of these sines
    // stays bounded, so sprites sway about their places however many frames run.
    auto move = [&](int64_t frame) {
        for (size_t k = 0; k < movers.size(); ++k)
            movers[k]->transform().localPosition.x += 0.01f * std::sin(static_cast<float>(frame + static_cast<int64_t>(k)));
    };
    for (int i = 0; i < 30; ++i) world.RunFrame(1.0 / 60.0);
    // Read after the warm-up, so the final difference holds only rasterisations from the counted
    // and timed frames.
    const int rastersWarm = renderer.assets().rasterCount();
    // Heap allocations of 120 warmed-up frames, counted outside the timed loop.
    constexpr int kCounted = 120;
    const uint64_t allocsBefore = lf::bench::AllocationCount();
    for (int i = 0; i < kCounted; ++i) {
        move(i);
        world.RunFrame(1.0 / 60.0);
    }
    const uint64_t allocs = lf::bench::AllocationCount() - allocsBefore;
    int64_t frames = 0;
    double frameMs = 0, lightMs = 0;
    for (auto _ : state) {
        move(frames);
        world.RunFrame(1.0 / 60.0);
        frameMs += renderer.stats().frameMs;
        lightMs += renderer.stats().lightMapMs;
        ++frames;
    }
    const auto n = static_cast<double>(frames);
    state.counters["frame_ms"] = frameMs / n;
    state.counters["lightmap_ms"] = lightMs / n;
    // A ratio of totals, so long frames weigh more: 2 of 10 ms and 12 of 30 ms give 14 / 40 =
    // 0.35, not the mean of the two shares, 0.3.
    state.counters["lightmap_share"] = lightMs / frameMs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / kCounted;
    state.counters["rasters_after_warmup"] = renderer.assets().rasterCount() - rastersWarm;
    state.counters["sprites"] = renderer.stats().sprites;
    state.counters["light_meshes"] = renderer.stats().lights;
    // LF_BENCH_PICTURE=file.png keeps the benchmark's frame for a look by eye.
    if (const char* picture = std::getenv("LF_BENCH_PICTURE")) renderer.CaptureScreenshot(std::filesystem::absolute(picture));
    // The renderer was given the address of a local that is destroyed before the world, so the
    // pass must be taken out first.
    renderer.RemovePass(&hud);
}
BENCHMARK(BM_MatchFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond);

// The running match drawn on the software renderer: round 20 in the Castle with the wave in play,
// the map's lights, the HUD; one game frame and its drawing per iteration.
void BM_DrawnCastleRound20(benchmark::State& state) {
    const glm::ivec2 size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    lf::bench::HeadlessMatch m(false, 1, size.x, size.y);
    if (!m.Populate(20, 32)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    Renderer& renderer = *m.world.GetService<Renderer>();
    // LF_BENCH_TILE_BY_TILE=1 draws the map's floor and decor one by one, as before the static layer.
    renderer.composeStaticLayer = std::getenv("LF_BENCH_TILE_BY_TILE") == nullptr;
    if (renderer.screenSize() != size) {
        state.SkipWithError("the picture is not of the size asked");
        return;
    }
    for (int i = 0; i < 60; ++i) {
        m.Frame();
        renderer.RenderFrame();
    }
    m.BeginChecks();
    const uint64_t allocs0 = lf::bench::AllocationCount();
    lf::bench::TraceAllocations(lf::bench::AllocationTraceAsked());
    int64_t frames = 0, composes = 0, staticSprites = 0;
    double drawMs = 0.0, lightMs = 0.0, worldMs = 0.0, interfaceMs = 0.0;
    for (auto _ : state) {
        m.Frame();
        renderer.RenderFrame();
        drawMs += renderer.stats().frameMs;
        lightMs += renderer.stats().lightMapMs;
        worldMs += renderer.stats().worldMs;
        interfaceMs += renderer.stats().interfaceMs;
        composes += renderer.stats().staticComposes;
        staticSprites += renderer.stats().staticSprites;
        ++frames;
    }
    lf::bench::TraceAllocations(false);
    const uint64_t allocs = lf::bench::AllocationCount() - allocs0;
    if (!m.EndChecks(frames, 32)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    if (renderer.stats().sprites == 0) {
        state.SkipWithError("nothing was drawn");
        return;
    }
    state.counters["mallocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["sprites"] = renderer.stats().sprites;
    state.counters["light_meshes"] = renderer.stats().lights;
    // The map's floor and decor come through one composed picture, composed again only when the
    // camera has gone far or the view changed.
    // The drawing alone (the rest of a frame is the game's tick), and its light map.
    state.counters["draw_ms"] = drawMs / static_cast<double>(frames);
    state.counters["lightmap_ms"] = lightMs / static_cast<double>(frames);
    state.counters["world_ms"] = worldMs / static_cast<double>(frames);
    state.counters["interface_ms"] = interfaceMs / static_cast<double>(frames);
    state.counters["static_sprites"] = static_cast<double>(staticSprites) / static_cast<double>(frames);
    state.counters["static_composes_per_frame"] = static_cast<double>(composes) / static_cast<double>(frames);
    // LF_BENCH_PICTURE=name keeps the last frame as name-WxH.png for a look by eye.
    if (const char* picture = std::getenv("LF_BENCH_PICTURE"))
        renderer.CaptureScreenshot(std::filesystem::absolute(std::string(picture) + "-" + std::to_string(size.x) + "x" +
                                                             std::to_string(size.y) + ".png"));
}
BENCHMARK(BM_DrawnCastleRound20)
    ->ArgNames({"w", "h"})
    ->Args({1280, 720})
    ->Args({2400, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

// One full-screen texture of opaque texels copied onto a picture of its size through SDL's blend
// (a layer as SDL draws any picture; its plain copy, a row move, would be a tenth of that): the
// yardstick of one full-screen layer, for the ratio.
void BM_FullScreenTextureCopy(benchmark::State& state) {
    World world;
    world.log.echo = false;
    EngineConfig config;
    config.headless = true;
    config.width = static_cast<int>(state.range(0));
    config.height = static_cast<int>(state.range(1));
    InstallEngineServices(world, config);
    Renderer& renderer = *world.GetService<Renderer>();
    SDL_Renderer* sdl = renderer.sdl();
    const glm::ivec2 size = renderer.screenSize();
    SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size.x, size.y);
    if (texture == nullptr) {
        state.SkipWithError("no texture");
        return;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (static_cast<uint32_t>(i * 2654435761u) >> 8);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), size.x * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    int64_t copies = 0;
    for (auto _ : state) {
        SDL_RenderCopy(sdl, texture, nullptr, nullptr);
        SDL_RenderFlush(sdl);
        ++copies;
    }
    SDL_DestroyTexture(texture);
    if (copies == 0) state.SkipWithError("no copy made");
}
BENCHMARK(BM_FullScreenTextureCopy)->ArgNames({"w", "h"})->Args({1280, 720})->Args({2400, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    lf::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const std::string drawn720 = "BM_DrawnCastleRound20/w:1280/h:720/iterations:120";
    const std::string drawn1080 = "BM_DrawnCastleRound20/w:2400/h:1080/iterations:120";
    reporter.PrintRatio("drawn frame 1280x720, round 20 / one opaque full-screen copy", drawn720,
                        "BM_FullScreenTextureCopy/w:1280/h:720", 6.0);
    reporter.PrintRatio("drawn frame 2400x1080, round 20 / one opaque full-screen copy", drawn1080,
                        "BM_FullScreenTextureCopy/w:2400/h:1080", 6.0);
    if (reporter.Has(drawn1080))
        std::printf("%-66s %6.2f  (goal <= 8 ms on 2 cores)\n", "drawn frame 2400x1080, ms", reporter.Time(drawn1080));
    if (reporter.Has(drawn720))
        std::printf("%-66s %6.1f  (goal <= 10)\n", "mallocs per drawn frame",
                    reporter.Counter(drawn720, "mallocs_per_frame"));
    benchmark::Shutdown();
    return 0;
}
