/*
 * Builds a headless World with its engine services and advances it one RunFrame at a time for
 * tests. Both constructors end in Init; they differ in whether the data directory is a temporary
 * one that the TestWorld owns or one the caller supplies.
 */
#include "test_world.h"

#include <cstdlib>
#include <string>

#include "platform/engine.h"

namespace lf::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "lanternfall-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // With the error code, a failed removal is not thrown out of the destructor, which would end
    // the test program.
    fs::remove_all(path_, ec);
}

TestWorld::TestWorld(uint64_t seed) : ownDir_(std::make_unique<TempDir>()), dataDir_(ownDir_->path()) {
    Init(seed);
}

TestWorld::TestWorld(const fs::path& dataDir, uint64_t seed) : dataDir_(dataDir) { Init(seed); }

void TestWorld::Init(uint64_t seed) {
    world_ = std::make_unique<World>(seed);
    world_->log.echo = std::getenv("LF_TEST_LOG") != nullptr;
    world_->log.verbose = world_->log.echo;
    world_->log.capture = true;
    EngineConfig config;
    config.headless = true;
    config.dataDir = dataDir_;
    config.seed = seed;
    InstallEngineServices(*world_, config);
}

void TestWorld::StepFrames(int frames, double frameTime) {
    for (int i = 0; i < frames; ++i) world_->RunFrame(frameTime);
}

void TestWorld::StepPhysicsTicks(int ticks) { StepFrames(ticks, Clock::kFixedDeltaTime); }

void TestWorld::StepSeconds(double seconds) {
    // The tiny margin absorbs rounding: when the frame times add up to just under the target, no
    // extra frame runs.
    const double end = world_->clock.realTimeExact() + seconds - 1e-9;
    while (world_->clock.realTimeExact() < end) world_->RunFrame(kFrameTime);
}

void TestWorld::BuildScene(const std::function<void(World&)>& build) {
    SceneDef def;
    def.name = "test";
    def.build = build;
    world_->scenes.BuildNow(def);
}

}  // namespace lf::testing
