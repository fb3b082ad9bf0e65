#pragma once
// A LAN client's side of the shared zombies: keeps, for every slot of its zombie pool, the last
// samples the host sent, and shows each host zombie on its own pool's zombie of the same slot
// (a follower, see zombies/zombie.h) about 100 ms behind the newest snapshot, interpolated. One
// playback clock serves every slot, as every snapshot part carries the host's time of its tick.
// A zombie whose samples are late goes on along its last velocity for a moment (at most
// kMaxExtrapolation) before it stands.
//
// A zombie comes into play when the playback time reaches its first sample after its last death,
// and leaves when it reaches the death's time, with the death effect where it fell. A zombie that
// left play is in no row of the tick that reports its death, so a slot's samples older than its
// last death belong to the life that ended and the others to its next life, in whichever order
// the two channels deliver them. A death comes both in the reliable message and in the next
// few snapshots' leaves; it is named by its slot and time, so the first to come plays it (the
// puff, the number, the sound, or the quiet leave) and the other finds it known.
//
// The pool grows to the slots the host names (never beyond zombie_wire::kMaxSlots).

#include <array>
#include <limits>
#include <span>
#include <vector>

#include "net/zombie_sync_wire.h"
#include "platform/net/playback_clock.h"
#include "platform/object.h"

namespace lf {

class ObjectPoolerScript;
class Zombie;

class ZombieFollowers {
public:
    static constexpr float kDelay = 0.1f;              // s behind the newest snapshot
    static constexpr float kMaxExtrapolation = 0.35f;  // s a late zombie goes on by its velocity

    void Bind(ObjectPoolerScript& pool);
    bool bound() const;

    // One checked snapshot part (rows and leaves in slot order, inside the pool's limits); returns
    // the leaves this phone had not heard of.
    size_t TakePart(const zombie_wire::PartHeader& header, std::span<const zombie_wire::Row> rows,
                    std::span<const zombie_wire::DeathRow> leaves);
    // Checked deaths (each at its host time); returns the ones this phone had not heard of.
    size_t TakeDeaths(std::span<const zombie_wire::DeathRow> deaths);
    // Places and dresses every follower for this frame (`dt`: this phone's frame time).
    void Show(float dt);

    // The host time shown now (once `showing()`: a snapshot has come), and the followers in play
    // (diagnostics, the run's figures and tests).
    bool showing() const { return clock_.running(); }
    float playbackTime() const { return clock_.now(); }
    size_t inPlay() const;

private:
    static constexpr size_t kRing = 8;  // 0.4 s of samples at 20 Hz
    static constexpr float kNever = -std::numeric_limits<float>::infinity();
    struct Sample {
        float time = 0.0f;
        glm::vec2 position{0.0f};
        float yaw = 0.0f;
        ZombieLooks looks;
    };
    struct Track {
        Ref<Zombie> zombie;
        std::array<Sample, kRing> ring{};
        size_t newest = 0;
        size_t count = 0;
        float goneTime = kNever;  // host time of the slot's last death
        bool deathPending = false;
        bool fatal = false;
        float damage = 0.0f;
        glm::vec2 deathPosition{0.0f};
        const Sample& at(size_t back) const { return ring[(newest + kRing - back) % kRing]; }
    };
    Track* TrackOf(uint32_t slot);
    static void DropBefore(Track& t, float time);  // forgets the samples older than `time`
    void ShowTrack(Track& t, float now);

    Ref<ObjectPoolerScript> pool_;
    std::vector<Track> tracks_;
    PlaybackClock clock_{kDelay};
    float newestTime_ = kNever;
};

}  // namespace lf
