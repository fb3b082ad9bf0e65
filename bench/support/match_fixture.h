#pragma once
// A headless match as a player has it, for the benchmarks that time the running game: the game
// registered, the match scene built on the Castle, the start sequence run and the first pick
// made through the level-up panel, so game time runs. Then the wave can be set to a round and a
// number of zombies (the cap raised here only), with the hero kept standing.
//
// Checks that the work to time happens: game time advancing, physics steps done, the zombies
// alive and moving. A benchmark calls SkipWithError with Problem() when one fails.
//
// The pieces the LAN match fixture (lan_match_fixture.h) shares: a world's data folder, the wave
// filled on a round controller, the hero kept standing and the checks of a measured stretch.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/world.h"

namespace lf {
class InputManager;
class SpawnerScript;
class Zombie;
}  // namespace lf

namespace lf::bench {

inline constexpr double kFrame = 1.0 / 60.0;

// A fresh folder under the system's temporary folder for one world's settings (empty on failure).
std::filesystem::path MakeDataFolder();
// Installs the headless engine services on `world`, with its data in `dir`.
void InstallHeadless(World& world, const std::filesystem::path& dir, int width = 1280, int height = 720);

// Sets the wave of `spawner` to `round` and fills the play field up to exactly `zombies` alive
// (the pool grows and the cap is raised as needed; no more are spawned afterwards); the zombies
// neither time out nor die. `frame` runs one frame of the world (and of any peers beside it).
void FillWave(SpawnerScript& spawner, int round, int zombies, const std::function<void()>& frame);

// The hero `hud` plays cannot fall: called before each frame.
void KeepHeroStanding(InputManager* hud);

// The zombies of `world` in play (active).
int ZombiesAlive(const World& world);

// Checks of a measured stretch of one world's frames.
class StretchChecks {
public:
    // Remembers game time, physics steps and the zombies' positions.
    void Begin(const World& world);
    // Empty unless something failed: game time ran for `frames` frames, physics steps happened,
    // `zombies` are alive and at least a quarter of them moved.
    std::string End(const World& world, int64_t frames, int zombies, double frameSeconds = kFrame) const;

private:
    double timeAtBegin_ = 0.0;
    uint64_t stepsAtBegin_ = 0;
    std::vector<Zombie*> tracked_;
    std::vector<glm::vec3> trackedFrom_;
};

class HeadlessMatch {
public:
    // `bot`: the autopilot plays the hero (it moves, aims and attacks). `width` x `height`: the
    // offscreen picture.
    explicit HeadlessMatch(bool bot = false, uint64_t seed = 1, int width = 1280, int height = 720);
    ~HeadlessMatch();
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    // Empty while everything holds; otherwise what went wrong (for SkipWithError).
    const std::string& Problem() const { return problem_; }

    // Sets the wave to `round` and fills the play field up to exactly `zombies` alive (the pool
    // grows and the cap is raised as needed; no more are spawned afterwards). The zombies neither
    // time out nor die, the hero cannot fall. Then runs `settleFrames` frames.
    bool Populate(int round, int zombies, int settleFrames = 300);

    // One frame (1/60 s unless told), keeping the hero standing.
    void Frame(double seconds = kFrame);
    // Switches every light of the scene off (benchmarks that leave the lights to their own).
    void LightsOff();

    // Starts a measured stretch: remembers game time, physics steps and the zombies' positions.
    void BeginChecks();
    // Ends it: false (with Problem()) unless game time ran for `frames` frames, physics steps
    // happened, `zombies` are alive and at least a quarter of them moved.
    bool EndChecks(int64_t frames, int zombies, double frameSeconds = kFrame);

    int ZombiesAlive() const;
    uint64_t PhysicsSteps() const;
    void Fail(std::string what);

    std::filesystem::path dir;
    World world{1};
    InputManager* hud = nullptr;
    SpawnerScript* spawner = nullptr;

private:
    std::string problem_;
    StretchChecks checks_;
};

uint64_t PhysicsSteps(const World& world);

}  // namespace lf::bench
