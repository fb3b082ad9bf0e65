#pragma once
// A sound sink for tests: records every effect the game starts (clip, volume, pan, pitch) instead of
// playing it. Install it with SoundEffects::SetSink.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_effects.h"
#include "platform/world.h"

namespace lf::testing {

class RecordingSound final : public SoundSink {
public:
    struct Played {
        std::string clip;
        float volume;
        float pan;
        float pitch;
    };
    std::vector<Played> played;

    explicit RecordingSound(World& world) : world_(world) {
        if (auto* effects = world.GetService<SoundEffects>()) effects->SetSink(this);
    }
    ~RecordingSound() override {
        if (auto* effects = world_.GetService<SoundEffects>()) effects->SetSink(nullptr);
    }
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;

    void PlayEffect(std::string_view clip, float volume, float pan, float pitch) override {
        played.push_back({std::string(clip), volume, pan, pitch});
    }
    int Count(std::string_view clip) const {
        return static_cast<int>(std::count_if(played.begin(), played.end(), [&](const Played& p) { return p.clip == clip; }));
    }
    void Clear() { played.clear(); }

private:
    World& world_;
};

}  // namespace lf::testing
