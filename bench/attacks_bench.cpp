// Attacks in play in the Castle match scene: an Archer shooting a volley and an arrow and a Mage
// casting its bolt, fire spell and freeze every few ticks into a crowd of 30 zombies (the match
// started: the first pick made, game time running), with every
// projectile, spell area, trap and stuck arrow coming from and going back to the pools. Reports
// microseconds and allocations per physics tick after warm-up (the pools are made at load, so
// play should allocate nothing). The lights are off: the lights' benchmark measures them.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/map_data.h"
#include "game/match_scene.h"
#include "match/spawner_script.h"
#include "game/zombie_template.h"
#include "heroes/movement.h"
#include "platform/world.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "support/alloc_counter.h"
#include "support/match_fixture.h"
#include "zombies/zombie.h"

namespace {

lf::Movement* MakeHero(lf::World& world, int character, glm::vec3 at) {
    world.settings.SetInt(lf::settings_key::kCharacter, character);
    lf::InstantiateDef def;
    def.position = at;
    lf::GameObject* o = world.templates.Instantiate(lf::template_name::kPlayer, def);
    lf::Movement* m = o->GetComponent<lf::Movement>();
    m->localHero = false;
    for (int i = 0; i < 3; ++i) world.RunFrame(0.02);  // its start
    m->vitals.timeInvulnerable = 1e9f;
    return m;
}

void BM_AttacksInPlay(benchmark::State& state) {
    lf::bench::HeadlessMatch m(false, 11);
    lf::World& world = m.world;
    lf::MapLoadResult loaded = lf::LoadMapFile(lf::MapFileFor(0));
    if (!m.Problem().empty() || !loaded) {
        state.SkipWithError(m.Problem().empty() ? "the Castle map could not be read" : m.Problem().c_str());
        return;
    }
    // The wave stays out of it: only the crowd placed here is in play.
    m.spawner->zombiesASpawnearRestantes = 0;
    m.spawner->rondaStarted = true;
    const glm::vec2 start = loaded.map->heroStart;
    const glm::vec3 at(start.x, 0.0f, start.y);
    lf::Movement* archer = MakeHero(world, 2, at);
    lf::Movement* mage = MakeHero(world, 0, at + glm::vec3(2, 0, 0));
    for (int id : {lf::skill::kBasicAttack, lf::skill::kFirstPassiveA, lf::skill::kFirstSpellA,
                   lf::skill::kSecondPassiveB, lf::skill::kSecondSpellA})
        archer->SkillUpgraded(id);
    for (int id : {lf::skill::kBasicAttack, lf::skill::kFirstSpellA, lf::skill::kSecondSpellA})
        mage->SkillUpgraded(id);
    std::vector<lf::Zombie*> crowd;
    for (int i = 0; i < 30; ++i) {
        lf::InstantiateDef def;
        def.active = false;
        def.position = at + glm::vec3(world.random.Range(-8.0f, 8.0f), 0.0f, world.random.Range(3.0f, 9.0f));
        lf::GameObject* z = world.templates.Instantiate(lf::kZombieTemplate, def);
        auto* zombie = z->GetComponent<lf::Zombie>();
        zombie->lifeDuration = 1e9f;
        z->SetActive(true);
        crowd.push_back(zombie);
    }
    m.LightsOff();

    int64_t tick = 0;
    auto play = [&] {
        if (tick % 25 == 0) archer->AbilityUse(lf::ability::kFirstSpell);
        if (tick % 10 == 5) archer->AbilityUse(lf::ability::kBasic);
        if (tick % 500 == 7) archer->AbilityUse(lf::ability::kSecondSpell);
        if (tick % 20 == 3) mage->AbilityUse(lf::ability::kBasic);
        if (tick % 150 == 11) mage->AbilityUse(lf::ability::kFirstSpell);
        if (tick % 150 == 80) mage->AbilityUse(lf::ability::kSecondSpell);
        // The crowd stays for the whole run: its health is topped up far beyond any hit (burns and
        // poison take a share of the full health, which stays as the wave made it).
        for (lf::Zombie* z : crowd) z->health = 1e6f;
        m.Frame(0.02);  // one physics tick
        ++tick;
    };
    for (int i = 0; i < 600; ++i) play();  // warm-up: every pool object has been used once

    const int alive = m.ZombiesAlive();
    m.BeginChecks();
    const uint64_t allocsBefore = lf::bench::AllocationCount();
    const int64_t first = tick;
    for (auto _ : state) play();
    const uint64_t allocs = lf::bench::AllocationCount() - allocsBefore;
    if (!m.EndChecks(tick - first, alive, 0.02)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    state.counters["zombies"] = alive;
    state.counters["allocs_per_tick"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(tick - first, 1));
}
BENCHMARK(BM_AttacksInPlay)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
