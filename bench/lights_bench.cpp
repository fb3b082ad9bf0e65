// Light rebuilds on the engine's physics: a 288-ray Radial rebuild with 50 boxes in range against
// the same rays cast bare (the builder's overhead), 32 and 512 boxes in range, 32 boxes with
// 10,000 more colliders out of range, Directional and Shadow rebuilds, and what an unchanged light
// costs per frame. Heap allocations per rebuild are counted after warm-up.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "lights/light2d.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/world.h"

#include <glm/geometric.hpp>
#include "support/alloc_counter.h"
#include "support/median_reporter.h"

namespace {

constexpr float kRadius = 10.0f;

// A headless world with a camera, a light lying on the play field at the origin, `inRange` small
// boxes spread inside its radius and `far` boxes well outside it.
struct Scene {
    explicit Scene(int inRange, int far = 0, lf::LightTypeSetting type = lf::LightTypeSetting::Radial) {
        char pattern[] = "/tmp/lanternfall-bench-XXXXXX";
        dir = mkdtemp(pattern);
        world.log.echo = false;
        lf::EngineConfig config;
        config.headless = true;
        config.dataDir = dir;
        lf::InstallEngineServices(world, config);
        world.CreateObject("camera").AddComponent<lf::Camera>().orthographicSize = 40.0f;
        for (int i = 0; i < inRange; ++i) {
            // Spread on a sunflower pattern between 2 and 9.5 from the light.
            const float a = static_cast<float>(i) * 2.39996f;
            const float d = 2.0f + 7.5f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(inRange));
            AddBox({d * std::cos(a), 0, d * std::sin(a)});
        }
        for (int i = 0; i < far; ++i) AddBox({30.0f + static_cast<float>(i % 100), 0, -50.0f + static_cast<float>(i / 100)});
        lf::World::BuildScope build(world);
        lf::GameObject& o = world.CreateObject("light");
        o.transform().SetLocalEulerAngles({90, 0, 0});
        light = &o.AddComponent<lf::Light2D>();
        light->lightType = type;
        light->lightRadius = kRadius;
        light->beamSize = 2.0f * kRadius;
        light->beamRange = 2.0f * kRadius;
    }
    ~Scene() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void AddBox(glm::vec3 p) {
        lf::GameObject& o = world.CreateObject("box");
        o.transform().SetPosition(p);
        o.AddComponent<lf::BoxCollider>().size = {0.4f, 1.0f, 0.4f};
    }
    void Warm() {
        for (int i = 0; i < 3; ++i) world.RunFrame(1.0 / 60.0);
    }
    std::filesystem::path dir;
    lf::World world;
    lf::Light2D* light = nullptr;
};

void Rebuild(benchmark::State& state, Scene& s) {
    s.Warm();
    lf::Light2D& light = *s.light;
    auto build = [&] {
        switch (light.lightType) {
            case lf::LightTypeSetting::Radial: light.UpdateRadialMesh(); break;
            case lf::LightTypeSetting::Directional: light.UpdateDirectionalMesh(); break;
            case lf::LightTypeSetting::Shadow: light.UpdateRadialShadowMesh(); break;
        }
    };
    build();
    const uint64_t before = lf::bench::AllocationCount();
    int64_t n = 0;
    for (auto _ : state) {
        build();
        ++n;
    }
    state.counters["colliders_in_range"] = light.objs.totalColliders;
    state.counters["vertices"] = static_cast<double>(light.verts.size());
    state.counters["allocs_per_rebuild"] = static_cast<double>(lf::bench::AllocationCount() - before) / static_cast<double>(n);
}

void BM_RadialRebuild(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Rebuild(state, s);
}
BENCHMARK(BM_RadialRebuild)->ArgNames({"boxes", "far"})->Args({50, 0})->Args({32, 0})->Args({512, 0})->Args({32, 10000})->Unit(benchmark::kMicrosecond);

// A closest-hit ray straight on Box2D, skipping what a light's ray skips: triggers, and
// colliders on layers outside its mask (a fixture's category holds its collider's layer).
class ClosestOnMask final : public b2RayCastCallback {
public:
    explicit ClosestOnMask(uint32_t mask) : mask_(mask) {}
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
        if (f->IsSensor() || ((mask_ >> f->GetFilterData().categoryBits) & 1u) == 0) return -1.0f;
        hit = true;
        return fraction;
    }
    bool hit = false;

private:
    uint32_t mask_;
};

// The same 289 rays of a full 288-ray light, cast bare with b2World::RayCast on the physics
// service's Box2D world: no wrapper in between.
void BM_BareRays(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    s.Warm();
    lf::Light2D& light = *s.light;
    b2World& b2 = s.world.GetService<lf::Physics>()->box2dWorld();
    std::vector<b2Vec2> ends;
    const glm::vec3 origin = light.transform().position();
    const b2Vec2 from(origin.x, origin.z);
    for (const glm::vec2& c : light.circleRef) {
        const glm::vec3 d = light.transform().TransformDirection({c, 0.0f});
        const glm::vec2 flat = glm::normalize(glm::vec2(d.x, d.z)) * kRadius;
        ends.emplace_back(from.x + flat.x, from.y + flat.y);
    }
    int hits = 0;
    for (auto _ : state) {
        for (const b2Vec2& to : ends) {
            ClosestOnMask cb(light.shadowLayer);
            b2.RayCast(&cb, from, to);
            hits += cb.hit ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    if (hits == 0) state.SkipWithError("no ray hit a box");
    state.counters["rays"] = static_cast<double>(ends.size());
}
BENCHMARK(BM_BareRays)->ArgNames({"boxes"})->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_DirectionalRebuild(benchmark::State& state) {
    Scene s(50, 0, lf::LightTypeSetting::Directional);
    Rebuild(state, s);
}
BENCHMARK(BM_DirectionalRebuild)->Unit(benchmark::kMicrosecond);

void BM_ShadowRebuild(benchmark::State& state) {
    Scene s(50, 0, lf::LightTypeSetting::Shadow);
    Rebuild(state, s);
}
BENCHMARK(BM_ShadowRebuild)->Unit(benchmark::kMicrosecond);

// A light whose surroundings did not change: collection, change detection, the visibility test.
void BM_UnchangedLightLateTick(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    s.light->useEvents = true;
    s.Warm();
    const int updatedBefore = lf::Light2D::TotalLightsUpdated(s.world);
    const uint64_t before = lf::bench::AllocationCount();
    int64_t n = 0;
    for (auto _ : state) {
        s.light->OnLateTick();
        ++n;
    }
    state.counters["rebuilds"] = lf::Light2D::TotalLightsUpdated(s.world) - updatedBefore;
    state.counters["allocs_per_frame"] = static_cast<double>(lf::bench::AllocationCount() - before) / static_cast<double>(n);
}
BENCHMARK(BM_UnchangedLightLateTick)->ArgNames({"boxes"})->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    lf::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("radial rebuild / bare rays, 50 boxes", "BM_RadialRebuild/boxes:50/far:0",
          "BM_BareRays/boxes:50", 1.3);
    reporter.PrintRatio("32 boxes + 10,000 far colliders / 32 boxes", "BM_RadialRebuild/boxes:32/far:10000",
          "BM_RadialRebuild/boxes:32/far:0", 2.0);
    benchmark::Shutdown();
    return 0;
}
