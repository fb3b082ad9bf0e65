// One physics tick of 100 zombies chasing four heroes in the Castle match scene: the zombies'
// steering, strikes and status checks, their path agents, the physics step and its contacts,
// plus the frame's animators. Reports microseconds per tick and allocations per tick
// after warm-up. The lights are switched off: the lights' own benchmark measures them.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/hero_template.h"
#include "game/map_data.h"
#include "game/match_scene.h"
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

// Spawn points of the Castle, read from its map file (the scene holds them as objects too).
bool CastleSpawns(lf::World& world, glm::vec2& heroStart, std::vector<lf::MapBox>& spawns) {
    lf::MapLoadResult loaded = lf::LoadMapFile(lf::MapFileFor(0));
    if (!loaded) {
        world.log.Error(loaded.error);
        return false;
    }
    heroStart = loaded.map->heroStart;
    for (const lf::MapSpawnPoint& s : loaded.map->spawnPoints) spawns.push_back(s.box);
    return true;
}

void BM_ZombiesChaseFourHeroes(benchmark::State& state) {
    lf::World world(7);
    world.log.echo = false;
    lf::EngineConfig config;
    config.headless = true;
    lf::InstallEngineServices(world, config);
    lf::RegisterHeroTemplate(world);
    lf::RegisterZombieTemplates(world);
    {
        // The match scene on the Castle: walls, doors, windows, lights, pools, navigation mesh.
        lf::World::BuildScope build(world);
        lf::BuildMatchScene(world, lf::MapFileFor(0));
    }
    glm::vec2 start{0.0f};
    std::vector<lf::MapBox> spawns;
    if (world.app.failed() || !CastleSpawns(world, start, spawns) || spawns.empty()) {
        state.SkipWithError("the Castle map could not be built");
        return;
    }
    std::vector<lf::Movement*> heroes;
    for (int i = 0; i < kHeroes; ++i) {
        lf::InstantiateDef def;
        def.position = glm::vec3(start.x + 2.0f * static_cast<float>(i), 0.0f, start.y);
        lf::GameObject* hero = world.templates.Instantiate(lf::template_name::kPlayer, def);
        hero->GetComponent<lf::Movement>()->localHero = false;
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
    // The lights' cost (their rebuilds as zombies move) is the lights benchmark's: switch them off.
    for (lf::GameObject* o : world.allObjects())
        if (auto* light = o->GetComponent<lf::Light2D>()) light->SetEnabled(false);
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
