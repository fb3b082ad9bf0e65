// Fuzzes the real reader of a teammate's hero state and what follows it: the form check, the
// sequence, the plausibility check (HeroStateCheck) and what a puppet shows. The hero is the
// game's own "Player" template in the real match scene, a teammate's (a puppet) on this phone;
// each input is the state's arguments as a client call brings them. A crash, a sanitizer report
// or an out-of-bounds read is a finding; refusals are the expected outcome.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz_seeds.h"
#include "game/game.h"
#include "heroes/hero_replication.h"
#include "heroes/movement.h"
#include "platform/net/net_session.h"
#include "platform/program.h"
#include "platform/world.h"
#include "shared/names.h"

namespace {

struct Rig {
    std::unique_ptr<lf::World> world = std::make_unique<lf::World>(1);
    lf::HeroReplication* rep = nullptr;
    lf::Movement* hero = nullptr;

    Rig() {
        lf::World& w = *world;
        w.log.echo = false;
        lf::RegisterGame(w, lf::ProgramOptions{});
        w.scenes.BuildNow(*w.scenes.FindScene(lf::scene_name::kMatch));
        lf::NetSession::Of(w);
        lf::InstantiateDef def;
        lf::GameObject* o = w.templates.Instantiate(lf::template_name::kPlayer, def);
        hero = o->GetComponent<lf::Movement>();
        hero->localHero = false;  // a teammate's hero: a puppet here
        hero->owner = 1;
        rep = o->GetComponent<lf::HeroReplication>();
        for (int i = 0; i < 3; ++i) w.RunFrame(1.0 / 60.0);
    }
};

Rig& TheRig() {
    static Rig* rig = new Rig();  // lives for the whole fuzzing process
    return *rig;
}

std::vector<unsigned char> Seed(const lf::HeroReplication::State& s) {
    lf::NetWriter w;
    lf::HeroReplication::WriteState(w, s);
    return std::vector<unsigned char>(w.data(), w.data() + w.size());
}

std::vector<std::vector<unsigned char>> Seeds() {
    lf::HeroReplication::State s;
    s.sequence = 1;
    s.time = 1.0f;
    s.health = 80.0f;
    s.maxHealth = 100;
    std::vector<std::vector<unsigned char>> out = {Seed(s)};
    s.sequence = 2;
    s.time = 1.05f;
    s.position = {0.2f, 0.0f};
    s.velocity = {4.0f, 0.0f};
    s.hitFlash = true;
    s.animation = 2;
    out.push_back(Seed(s));
    s.sequence = 0xFFFFFFFFu;
    s.character = 2;
    s.animation = 255;
    out.push_back(Seed(s));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    lf::fuzz::MaybeWriteSeeds(*argc, *argv, Seeds());
    TheRig();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Rig& rig = TheRig();
    lf::NetReader reader(data, size);
    rig.rep->RpcHeroState(reader);
    rig.world->RunFrame(1.0 / 60.0);
    // What the puppet shows is always a place and a health a hero can have.
    const glm::vec3 p = rig.hero->transform().position();
    if (!std::isfinite(p.x) || !std::isfinite(p.z) || !std::isfinite(rig.hero->vitals.health) ||
        rig.hero->vitals.maxHealth < 1 || rig.hero->vitals.maxHealth > 100000) {
        std::fprintf(stderr, "The puppet shows an impossible state.\n");
        std::abort();
    }
    return 0;
}
