// One physics tick of 100 zombies chasing four heroes over the Castle map's walls and navigation
// mesh: the zombies' steering, strikes and status checks, their path agents, the physics step and
// its contacts, plus the frame's animators. Reports microseconds per tick and allocations per tick
// after warm-up. The heroes' lights are switched off: the lights' own benchmark measures them.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/hero_template.h"
#include "game/map_data.h"
#include "game/zombie_template.h"
#include "heroes/movement.h"
#include "lights/light2d.h"
#include "platform/engine.h"
#include "platform/nav/navigation.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/world.h"
#include "shared/layers.h"
#include "shared/names.h"
#include "support/alloc_counter.h"
#include "zombies/zombie.h"

namespace {

constexpr int kZombies = 100;
constexpr int kHeroes = 4;

// The Castle's walls and solid props as static boxes, and its navigation mesh.
bool BuildCastle(lf::World& world, glm::vec2& heroStart, std::vector<lf::MapBox>& spawns) {
    lf::MapLoadResult loaded = lf::LoadMapFile(LF_ASSET_DIR "/maps/castle.tmj");
    if (!loaded) {
        world.log.Error(loaded.error);
        return false;
    }
    const lf::MapData& map = *loaded.map;
    auto box = [&](const lf::MapBox& b) {
        lf::GameObject& o = world.CreateObject(b.name);
        o.layer = lf::layer::kMapSolid;
        o.transform().SetPosition(glm::vec3(b.center.x, 0.0f, b.center.y));
        o.transform().SetEulerAngles(glm::vec3(0.0f, b.yaw, 0.0f));
        auto& c = o.AddComponent<lf::BoxCollider>();
        c.size = glm::vec3(b.size.x, 1.0f, b.size.y);
        c.navigationStatic = true;
    };
    for (const lf::MapWall& w : map.walls) box(w.box);
    for (const lf::MapProp& p : map.props)
        if (p.solid) box(p.box);
    lf::NavBuildDef def;
    def.agentRadius = 0.4f;
    def.boundsMin = glm::vec3(-map.size.x * 0.5f, 0.0f, -map.size.y * 0.5f);
    def.boundsMax = glm::vec3(map.size.x * 0.5f, 0.0f, map.size.y * 0.5f);
    heroStart = map.heroStart;
    for (const lf::MapSpawnPoint& s : map.spawnPoints) spawns.push_back(s.box);
    return world.GetService<lf::Navigation>()->Build(def);
}

void BM_ZombiesChaseFourHeroes(benchmark::State& state) {
    lf::World world(7);
    world.log.echo = false;
    lf::EngineConfig config;
    config.headless = true;
    lf::InstallEngineServices(world, config);
    lf::RegisterHeroTemplate(world);
    lf::RegisterZombieTemplates(world);
    lf::CreateMapCanvas(world);

    glm::vec2 start{0.0f};
    std::vector<lf::MapBox> spawns;
    if (!BuildCastle(world, start, spawns) || spawns.empty()) {
        state.SkipWithError("the Castle map could not be built");
        return;
    }
    std::vector<lf::Movement*> heroes;
    for (int i = 0; i < kHeroes; ++i) {
        lf::InstantiateDef def;
        def.position = glm::vec3(start.x + 2.0f * static_cast<float>(i), 0.0f, start.y);
        lf::GameObject* hero = world.templates.Instantiate(lf::template_name::kPlayer, def);
        hero->GetComponent<lf::Movement>()->localHero = false;
        std::vector<lf::Light2D*> lights;
        hero->GetComponentsInChildren<lf::Light2D>(lights, true);
        for (lf::Light2D* l : lights) l->SetEnabled(false);
        heroes.push_back(hero->GetComponent<lf::Movement>());
    }
    for (int i = 0; i < kZombies; ++i) {
        const lf::MapBox& s = spawns[static_cast<size_t>(i) % spawns.size()];
        lf::InstantiateDef def;
        def.active = false;
        def.position = glm::vec3(s.center.x + world.random.Range(-0.5f, 0.5f) * s.size.x, 0.0f,
                                 s.center.y + world.random.Range(-0.5f, 0.5f) * s.size.y);
        lf::GameObject* z = world.templates.Instantiate(lf::kZombieTemplate, def);
        auto* zombie = z->GetComponent<lf::Zombie>();
        zombie->speed = 2.5f;
        zombie->health = 151.0f;
        zombie->lifeDuration = 1e6f;  // no time-outs during the measurement
        z->SetActive(true);
    }
    // Past the spawn creep; the heroes then ignore hits so the crowd keeps chasing.
    for (int i = 0; i < 100; ++i) world.RunFrame(0.02);
    for (lf::Movement* h : heroes) h->timeInvulnerable = 1e9f;
    for (int i = 0; i < 100; ++i) world.RunFrame(0.02);

    const uint64_t allocsBefore = lf::bench::AllocationCount();
    int64_t ticks = 0;
    for (auto _ : state) {
        world.RunFrame(0.02);  // one physics tick
        ++ticks;
    }
    const uint64_t allocs = lf::bench::AllocationCount() - allocsBefore;
    state.counters["allocs_per_tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
    int active = 0, chasing = 0;
    for (lf::GameObject* o : world.allObjects())
        if (auto* z = o->GetComponent<lf::Zombie>(); z != nullptr && o->activeInHierarchy()) {
            ++active;
            chasing += z->ObjectiveFound && z->navi && z->navi->hasPath() ? 1 : 0;
        }
    state.counters["zombies"] = active;
    state.counters["chasing"] = chasing;
}
BENCHMARK(BM_ZombiesChaseFourHeroes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
