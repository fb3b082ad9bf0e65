#pragma once
// A headless World for tests: the engine services installed as the program installs them, a
// throw-away data folder of its own (removed afterwards), captured log lines, and stepping by
// frames, physics ticks or seconds with a fixed frame time.

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/world.h"

namespace lf::testing {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class TestWorld {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;

    explicit TestWorld(uint64_t seed = 1);
    // A world on an existing data folder: a second run of the program.
    TestWorld(const std::filesystem::path& dataDir, uint64_t seed);

    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    void StepFrames(int frames = 1, double frameTime = kFrameTime);
    // Frames of 0.02 s: each runs exactly one physics tick at time scale 1.
    void StepPhysicsTicks(int ticks);
    // Frames of kFrameTime until `seconds` of real time have passed.
    void StepSeconds(double seconds);

    // Builds a scene with the given builder at once, as the scene service does.
    void BuildScene(const std::function<void(World&)>& build);

    bool LogContains(std::string_view text) const { return world_->log.Contains(text); }

private:
    void Init(uint64_t seed);
    std::unique_ptr<TempDir> ownDir_;
    std::filesystem::path dataDir_;
    std::unique_ptr<World> world_;
};

}  // namespace lf::testing
