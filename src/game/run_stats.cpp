#include "game/run_stats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "game/run_stats_zombies.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "match/ventana_script.h"
#include "net/zombie_sync.h"
#include "platform/audio/audio.h"
#include "platform/world.h"
#include "shared/match_authority.h"
#include "shared/names.h"

namespace lf {

namespace {

using WallClock = std::chrono::steady_clock;

// Seconds since 1970 (UTC): one clock for every program on the machine, or on machines that keep
// their clocks together, so rows of several programs can be compared.
double SharedWallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Resident memory in kB from the kernel's view of this process; 0 where there is none.
long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    // The first two fields of statm are the total and the resident size, both in pages: 25000
    // resident pages give 100000 kB.
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * 4;  // 4 kB pages on the machines we run on
}

class RunStats : public Behaviour {
public:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // Closed together with the component. The writers use it without a check, so it has to be set
    // before the first tick.
    std::unique_ptr<std::FILE, Closer> file;
    double everySeconds = 5.0;

    void OnCreate() override {
        gameObject().KeepAcrossScenes();
        start_ = last_ = WallClock::now();
        lastCpu_ = std::clock();
        nextSample_ = everySeconds;
    }
    void OnDestroyed() override {
        if (file) zombies_.End(out());
    }
    void OnTick() override {
        const auto now = WallClock::now();
        const double frameMs = std::chrono::duration<double, std::milli>(now - last_).count();
        last_ = now;
        frameMsSum_ += frameMs;
        frameMsMax_ = frameMs > frameMsMax_ ? frameMs : frameMsMax_;
        ++framesInWindow_;
        WatchMatch();
        const double wall = std::chrono::duration<double>(now - start_).count();
        if (wall < nextSample_) return;
        nextSample_ = wall + everySeconds;
        Sample(wall);
    }

private:
    std::FILE* out() const { return file.get(); }

    // Counts matches and reports each fall of the own hero once.
    void WatchMatch() {
        GameObject* im = world().Find(object_name::kInputManager);
        InputManager* hud = im != nullptr ? im->GetComponent<InputManager>() : nullptr;
        if (hud == nullptr) {
            zombies_.End(out());
            hud_ = Ref<InputManager>();
            return;
        }
        if (hud_.get() != hud) {
            hud_ = Ref<InputManager>(hud);
            ++match_;
            fallen_ = false;
            round_ = 0;
            lastKills_ = {};
            shownWindows_ = 0;
            authority_ = AuthorityOf(world());
            zombies_.End(out());
        }
        const SpawnerScript* spawner = Spawner();
        if (authority_ != MatchAuthority::Solo) WatchLanMatch(spawner);
        if (spawner != nullptr && spawner->ronda != round_) {
            round_ = spawner->ronda;
            // A round begins with the last wave cleared: the same point of every match and round,
            // where live objects and pools in play must come back to the same counts.
            std::fprintf(out(), "round match=%d round=%d frames=%lld", match_, round_,
                         static_cast<long long>(world().clock.frameCount()));
            WriteCounts();
            WriteMatch(spawner, /*withRound=*/false);
            std::fputc('\n', out());
            std::fflush(out());
        }
        if (fallen_ || !hud->flow.started || hud->playerScript) return;
        fallen_ = true;
        std::fprintf(out(), "defeat match=%d round=%d kills=%d frames=%lld wall=%.1f", match_,
                     spawner != nullptr ? spawner->ronda : 0, spawner != nullptr ? spawner->OwnKills() : 0,
                     static_cast<long long>(world().clock.frameCount()),
                     std::chrono::duration<double>(WallClock::now() - start_).count());
        WriteMatch(spawner, /*withRound=*/false);
        std::fputc('\n', out());
        std::fflush(out());
    }

    // What a LAN match's phones must agree on: a row whenever the kills this phone shows change,
    // and where its zombies stand (ZombieTrace).
    void WatchLanMatch(const SpawnerScript* spawner) {
        if (spawner == nullptr) return;
        if (!zombies_.begun() && spawner->ZombiePooler) zombies_.Begin(spawner->ZombiePooler.get());
        if (spawner->kills != lastKills_) {
            lastKills_ = spawner->kills;
            std::fprintf(out(), "kills frames=%lld", static_cast<long long>(world().clock.frameCount()));
            WriteMatch(spawner);
            std::fputc('\n', out());
        }
        WatchWindows(*spawner);
        zombies_.Frame(out(), SharedWallSeconds(), HostTime(), world().clock.time());
    }

    // A row whenever a window's boards go down or come back: "broken=" has one digit per window
    // of the round controller's list (1: no boards), the same list on every phone.
    void WatchWindows(const SpawnerScript& spawner) {
        char broken[kMaxWindows + 1];
        const size_t n = std::min(spawner.ventanas.size(), kMaxWindows);
        for (size_t i = 0; i < n; ++i) {
            const GameObject* window = spawner.ventanas[i].get();
            const auto* script = window != nullptr ? window->GetComponent<VentanaScript>() : nullptr;
            broken[i] = script != nullptr && script->BoardsLife() <= 0.0f ? '1' : '0';
        }
        broken[n] = '\0';
        if (n == shownWindows_ && std::equal(broken, broken + n, windows_)) return;
        std::copy(broken, broken + n + 1, windows_);
        shownWindows_ = n;
        std::fprintf(out(), "windows frames=%lld broken=%s", static_cast<long long>(world().clock.frameCount()),
                     broken);
        WriteMatch(&spawner);
        std::fputc('\n', out());
    }

    // The host's match time this phone shows its zombies at; negative while unknown.
    float HostTime() {
        if (authority_ == MatchAuthority::Host) return world().clock.time();
        if (authority_ != MatchAuthority::Client) return -1.0f;
        if (!zombieSync_) zombieSync_ = world().FindObjectOfType<ZombieSync>();  // until MatchLink arrives
        const ZombieSync* sync = zombieSync_.get();
        return sync != nullptr && sync->followers().showing() ? sync->followers().playbackTime() : -1.0f;
    }

    // The end of every row: the shared wall-clock time, this phone's game time, and the round,
    // zombies alive and kills per player as this phone shows them.
    // (`withRound` false: the row has its round already.)
    void WriteMatch(const SpawnerScript* spawner, bool withRound = true) {
        std::fprintf(out(), " time=%.3f game=%.3f", SharedWallSeconds(), world().clock.timeExact());
        if (spawner == nullptr) return;
        if (withRound) std::fprintf(out(), " round=%d", spawner->ronda);
        std::fprintf(out(), " alive=%d kills_per_player=", spawner->cantZombies);
        for (size_t i = 0; i < spawner->kills.size(); ++i)
            std::fprintf(out(), "%s%d", i == 0 ? "" : ",", spawner->kills[i]);
    }

    const SpawnerScript* Spawner() const {
        InputManager* hud = hud_.get();
        if (hud == nullptr || !hud->flow.Spawner) return nullptr;
        return hud->flow.Spawner->GetComponent<SpawnerScript>();
    }

    // Processor time per frame since the last sample: unlike the wall-clock frame time it does not
    // rise when other programs share the machine.
    double CpuMsPerFrame() {
        // Reading also restarts the measurement, so call this once per sample and before the frame
        // count is cleared. 1.5 s of processor time over 300 frames gives 5 ms.
        const std::clock_t now = std::clock();
        const double ms = 1000.0 * static_cast<double>(now - lastCpu_) / CLOCKS_PER_SEC;
        lastCpu_ = now;
        return framesInWindow_ > 0 ? ms / static_cast<double>(framesInWindow_) : 0.0;
    }

    // Memory, live objects, ticking behaviours and every pool's objects in play and made.
    void WriteCounts() {
        const Audio* audio = world().GetService<Audio>();
        std::fprintf(out(),
                     " rss_kb=%ld objects=%zu behaviours=%zu clipped_samples=%llu limited_frames=%llu "
                     "unlimited_clips=%llu",
                     ResidentKilobytes(), world().allObjects().size(), world().activeBehaviourCount(),
                     static_cast<unsigned long long>(audio != nullptr ? audio->clippedSamples() : 0),
                     static_cast<unsigned long long>(audio != nullptr ? audio->limitedFrames() : 0),
                     static_cast<unsigned long long>(audio != nullptr ? audio->unlimitedClips() : 0));
        for (GameObject* object : world().allObjects()) {
            const auto* pool = object->GetComponent<ObjectPoolerScript>();
            if (pool == nullptr) continue;
            int active = 0;
            for (const Ref<GameObject>& pooled : pool->pooledObjects)
                if (pooled && pooled->activeSelf()) ++active;
            std::fprintf(out(), " pool.%s=%d/%zu", object->name.c_str(), active, pool->pooledObjects.size());
        }
    }

    void Sample(double wall) {
        const SpawnerScript* spawner = Spawner();
        std::fprintf(out(), "sample wall=%.1f frames=%lld match=%d round=%d frame_ms=%.3f frame_ms_max=%.3f cpu_ms=%.3f",
                     wall, static_cast<long long>(world().clock.frameCount()), match_,
                     spawner != nullptr ? spawner->ronda : 0, framesInWindow_ > 0 ? frameMsSum_ / framesInWindow_ : 0.0,
                     frameMsMax_, CpuMsPerFrame());
        WriteCounts();
        WriteMatch(spawner, /*withRound=*/false);
        std::fputc('\n', out());
        std::fflush(out());
        frameMsSum_ = 0.0;
        frameMsMax_ = 0.0;
        framesInWindow_ = 0;
    }

    WallClock::time_point start_, last_;
    std::clock_t lastCpu_ = 0;
    double nextSample_ = 0.0;
    double frameMsSum_ = 0.0;
    double frameMsMax_ = 0.0;
    long framesInWindow_ = 0;
    Ref<InputManager> hud_;
    int match_ = 0;
    int round_ = 0;
    MatchAuthority authority_ = MatchAuthority::Solo;
    std::array<int, kMaxPlayers> lastKills_{};
    static constexpr size_t kMaxWindows = 64;
    char windows_[kMaxWindows + 1] = {};
    size_t shownWindows_ = 0;
    ZombieTrace zombies_;
    Ref<ZombieSync> zombieSync_;  // a client's: the host time its zombies are shown at
    bool fallen_ = false;
};

}  // namespace

bool InstallRunStats(World& world, const RunStatsOptions& options) {
    if (options.file.empty()) return true;
    std::FILE* out = std::fopen(options.file.c_str(), "w");
    if (out == nullptr) {
        world.app.Fail("The stats file " + options.file + " could not be opened.");
        return false;
    }
    World::BuildScope build(world);
    auto& stats = world.CreateObject("RunStats").AddComponent<RunStats>();
    stats.file.reset(out);
    // An interval of zero or less would make a sample due on every tick, so it falls back to 5 s.
    stats.everySeconds = options.everySeconds > 0.0 ? options.everySeconds : 5.0;
    return true;
}

}  // namespace lf
