/*
 * Runs a headless match in one world and holds the helpers the LAN fixture shares. HeadlessMatch's
 * constructor builds the scene and runs frames until the first pick is made; Populate then fills
 * the wave, and BeginChecks and EndChecks enclose the frames to be timed. StretchChecks compares
 * the world at both ends, so Begin has to come before End. The first failure stays in problem_ and
 * makes Populate and EndChecks return false.
 */
#include "support/match_fixture.h"

#include <stdlib.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/game.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "lights/light2d.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/program.h"
#include "platform/ui/button.h"
#include "shared/names.h"
#include "zombies/zombie.h"

namespace lf::bench {

namespace {

void Click(const Ref<GameObject>& o) {
    if (!o) return;
    if (auto* b = o->GetComponent<Button>()) b->Click();
}

void LiveZombies(const World& world, std::vector<Zombie*>& out) {
    out.clear();
    for (GameObject* o : world.allObjects())
        if (o->activeInHierarchy())
            if (auto* z = o->GetComponent<Zombie>()) out.push_back(z);
}

}  // namespace

std::filesystem::path MakeDataFolder() {
    // mkdtemp writes the name it chose over the six X's, so `pattern` itself is the folder's path
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "lanternfall-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void InstallHeadless(World& world, const std::filesystem::path& dir, int width, int height) {
    world.log.echo = false;
    EngineConfig config;
    config.headless = true;
    config.width = width;
    config.height = height;
    config.dataDir = dir;
    InstallEngineServices(world, config);
}

// Goes up one round at a time and never back: a controller already past `round` keeps its own. The
// wait for the round to start is at most 1200 frames (20 s). 32 zombies get up to 128 tries, with
// a frame run after each failed one; falling short is not reported here, so callers count the
// zombies.
void FillWave(SpawnerScript& spawner, int round, int zombies, const std::function<void()>& frame) {
    while (spawner.ronda < round) spawner.IncrementarRonda();
    if (spawner.ZombiePooler) spawner.ZombiePooler->willGrow = true;
    spawner.maxZombiesSimultaneos = std::max(spawner.maxZombiesSimultaneos, zombies);
    // The round's pause first, then the zombies placed at once on the open spawn points.
    for (int i = 0; i < 60 * 20 && !spawner.rondaStarted; ++i) frame();
    for (int tries = 0; spawner.cantZombies < zombies && tries < zombies * 4; ++tries) {
        if (!spawner.SpawnZombie()) {
            frame();
            continue;
        }
        if (GameObject* o = spawner.lastSpawnedZombie.get())
            if (auto* z = o->GetComponent<Zombie>()) {
                z->health = 1e9f;
                z->timeToDie = 1e9f;
                z->lifeDuration = 1e9f;
            }
    }
    spawner.zombiesASpawnearRestantes = 0;  // exactly `zombies`, none after
    // Set last because the cap may go down: with a cap of 100 and 32 zombies, the max above kept
    // 100 for the filling, and 32 holds from here.
    spawner.maxZombiesSimultaneos = zombies;
}

void KeepHeroStanding(InputManager* hud) {
    if (hud != nullptr && hud->playerScript) {
        hud->playerScript->vitals.health = 1e6f;
        hud->playerScript->vitals.timeInvulnerable = 1e9f;
    }
}

int ZombiesAlive(const World& world) {
    std::vector<Zombie*> live;
    LiveZombies(world, live);
    return static_cast<int>(live.size());
}

// Without a physics service both ends read 0, which End reports as no step done.
uint64_t PhysicsSteps(const World& world) {
    const Physics* physics = world.GetService<Physics>();
    return physics != nullptr ? physics->stepCount() : 0;
}

void StretchChecks::Begin(const World& world) {
    timeAtBegin_ = world.clock.timeExact();
    stepsAtBegin_ = PhysicsSteps(world);
    // The two lists match by index, and the plain pointers need the zombies to exist until End.
    LiveZombies(world, tracked_);
    trackedFrom_.clear();
    for (Zombie* z : tracked_) trackedFrom_.push_back(z->transform().position());
}

std::string StretchChecks::End(const World& world, int64_t frames, int zombies, double frameSeconds) const {
    const double ran = world.clock.timeExact() - timeAtBegin_;
    // A tenth may be missing: 600 frames of 1/60 s are 10 s, and 9 s are enough.
    if (ran < 0.9 * frameSeconds * static_cast<double>(frames)) return "game time stood still";
    if (PhysicsSteps(world) == stepsAtBegin_) return "no physics step was done";
    const int alive = ZombiesAlive(world);
    if (alive != zombies) return std::to_string(alive) + " zombies alive, not " + std::to_string(zombies);
    size_t moved = 0;
    for (size_t i = 0; i < tracked_.size(); ++i)
        if (glm::distance(tracked_[i]->transform().position(), trackedFrom_[i]) > 0.01f) ++moved;
    // Of 32 tracked zombies 8 must have moved: 7 * 4 = 28 is below 32, 8 * 4 is not.
    if (zombies > 0 && moved * 4 < tracked_.size())
        return "the zombies stood still (" + std::to_string(moved) + " of " + std::to_string(tracked_.size()) +
               " moved)";
    return {};
}

HeadlessMatch::HeadlessMatch(bool bot, uint64_t seed, int width, int height) : dir(MakeDataFolder()), world(seed) {
    InstallHeadless(world, dir, width, height);
    ProgramOptions options;
    options.bot = bot;
    options.seed = seed;
    RegisterGame(world, options);
    world.scenes.BuildNow(*world.scenes.FindScene(scene_name::kMatch));
    GameObject* manager = world.Find(object_name::kInputManager);
    hud = manager != nullptr ? manager->GetComponent<InputManager>() : nullptr;
    if (world.app.failed() || hud == nullptr) {
        Fail("the match scene could not be built");
        return;
    }
    // The start sequence opens the level-up panel for the first pick; game time stands still
    // until the pick is made and the panel closed, as a player does it.
    for (int i = 0; i < 600 && !hud->flow.started; ++i) {
        // With `bot` no button is pressed here. Otherwise the skill is chosen before the level
        // button and the exit, and this is tried again each frame while the pick is still open.
        if (!bot && hud->panel.remainingLevels > 0 && world.clock.timeScale == 0.0f) {
            hud->SkillInfoPressed(0);
            Click(hud->panel.LevelItButton);
            Click(hud->panel.ExitLevelUpButton);
        }
        Frame();
    }
    spawner = hud->flow.Spawner ? hud->flow.Spawner->GetComponent<SpawnerScript>() : nullptr;
    if (!hud->flow.started || spawner == nullptr) Fail("the first pick was not made: the match never started");
}

HeadlessMatch::~HeadlessMatch() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

// An empty message leaves problem_ empty, so EndChecks can pass on End's answer as it is.
void HeadlessMatch::Fail(std::string what) {
    if (problem_.empty()) problem_ = std::move(what);
}

void HeadlessMatch::LightsOff() {
    // Reaches just the lights that exist now, not those of objects made later.
    for (GameObject* o : world.allObjects())
        if (auto* light = o->GetComponent<Light2D>()) light->SetEnabled(false);
}

void HeadlessMatch::Frame(double seconds) {
    KeepHeroStanding(hud);
    world.RunFrame(seconds);
}

// The bench:: is needed: inside the class the plain name finds this member, which takes no world.
int HeadlessMatch::ZombiesAlive() const { return bench::ZombiesAlive(world); }

uint64_t HeadlessMatch::PhysicsSteps() const { return bench::PhysicsSteps(world); }

bool HeadlessMatch::Populate(int round, int zombies, int settleFrames) {
    // A null spawner has already set problem_ in the constructor, so it is never dereferenced
    // below.
    if (!problem_.empty()) return false;
    FillWave(*spawner, round, zombies, [this] { Frame(); });
    for (int i = 0; i < settleFrames; ++i) Frame();
    if (ZombiesAlive() != zombies) Fail("the wave did not reach " + std::to_string(zombies) + " zombies alive");
    return problem_.empty();
}

void HeadlessMatch::BeginChecks() { checks_.Begin(world); }

bool HeadlessMatch::EndChecks(int64_t frames, int zombies, double frameSeconds) {
    Fail(checks_.End(world, frames, zombies, frameSeconds));
    return problem_.empty();
}

}  // namespace lf::bench
