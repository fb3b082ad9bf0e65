#pragma once
// Where the game's sound effects end up: the mixer (Audio), or a recorder in tests that checks
// which sounds an event started, how loud and where.

#include <string_view>

namespace lf {

enum class SoundCategory { Music, Effects };

// The farthest to one side an effect is panned: a little of it stays in the other ear.
inline constexpr float kMaxSoundPan = 0.85f;

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Starts the effect clip `name` once; `volume` 0..1 before the category's, `pan` -1..1,
    // `pitch` the playback speed (1 as recorded; 1.05 a little higher and shorter).
    virtual void PlayEffect(std::string_view name, float volume, float pan, float pitch = 1.0f) = 0;
};

}  // namespace lf
