#pragma once
// The game's sound effects: what attacks, zombies, heroes and the map call when something
// happens. Each call starts its clip once, placed in space and within the mixing budget:
//
// - Placement: a sound of the world is as loud as it can be at the main camera's centre and
//   fades with the distance on the play field (X-Z), silent beyond kFadeScreens half-widths of
//   the view; it is panned by how far it lies left or right, most of all when off screen.
// - Throttle: the same clip starts at most kStartsPerWindow times within kThrottleWindow seconds
//   of real time, so a burst (thirty zombies falling in one tick) is heard as one or two sounds
//   rather than a clipping stack.
//
// - Variation: a sound of the world plays a little softer or louder and higher or lower each
//   time (volume × 0.85..1, pitch 0.94..1.06), so the blows and groans of a wave are not one clip
//   over and over. The draws come from a generator of this service's own with a fixed seed: the
//   same calls give the same sounds, and the game's random numbers (which seeded runs depend on)
//   are untouched. Interface sounds play as recorded.
//
// Sounds go to the world's Audio by default; tests set a recording sink instead. No allocation
// per call: the throttle keeps a fixed table of clip names (string constants).

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/audio/sound_sink.h"
#include "platform/random.h"
#include "platform/service.h"

namespace lf {

class World;

class SoundEffects final : public Service {
public:
    static constexpr float kThrottleWindow = 0.08f;
    static constexpr int kStartsPerWindow = 2;
    static constexpr float kFadeScreens = 3.0f;
    static constexpr float kMaxPan = kMaxSoundPan;
    static constexpr float kEffectVolume = 0.8f;  // headroom under several effects at once
    static constexpr float kVolumeSpread = 0.15f;  // a world sound plays at 1 - spread .. 1 of its volume
    static constexpr float kPitchSpread = 0.06f;   // and at 1 ± spread of its pitch
    static constexpr uint64_t kVariationSeed = 0x5eed;

    explicit SoundEffects(World& world) : world_(world) {}

    // A sound of something at `where` in the world.
    void PlayAt(std::string_view clip, glm::vec3 where);
    // A sound of the interface or of the player's own hero: centred, not faded.
    void Play(std::string_view clip);

    // Null: the world's Audio.
    void SetSink(SoundSink* sink) { sink_ = sink; }

    // Volume (0..1) and pan (-1..1) a sound at `where` gets from the main camera now.
    struct Placement {
        float volume = 1.0f;
        float pan = 0.0f;
    };
    Placement PlaceInView(glm::vec3 where) const;

private:
    struct Recent {
        std::string_view clip;  // empty: a free slot
        float windowStart = 0.0f;
        int starts = 0;
    };
    bool Throttled(std::string_view clip);
    void Start(std::string_view clip, float volume, float pan, bool varied);
    SoundSink* sink() const;

    World& world_;
    SoundSink* sink_ = nullptr;
    std::array<Recent, 64> recent_{};
    Random variation_{kVariationSeed};
};

// The one-line calls the game makes; nothing happens in a world without sound effects.
void PlaySoundAt(World& world, std::string_view clip, glm::vec3 where);
void PlaySound(World& world, std::string_view clip);

}  // namespace lf
