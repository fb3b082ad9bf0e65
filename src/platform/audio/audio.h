#pragma once
// The sound device and the loaded clips. Clips are assets/sounds/<name>.ogg or .wav, loaded on
// first use and kept; a missing or broken one is logged once as one error naming the file.
//
// Headless runs (and any machine whose sound device cannot be opened) play into SDL's silent
// "dummy" device: clips load, play and finish on time, nothing is heard. The device opens when
// the first clip is asked for, so worlds that never sound cost nothing. A machine without a sound
// device gets one warning line; what the sound libraries themselves print while the device is
// tried is kept off the terminal.
//
// Mixing budget: kChannels fixed channels, kMusicChannels of them kept for music so effects never
// cut it. Effects are panned and pitched by playing a copy of the clip resampled and with its
// left and right sides weighed (kPanSteps positions by kPitchSteps pitches), written into the
// free channel's own buffer as it starts. Preload() loads a scene's clips and sizes those buffers
// for the longest, so a match's sounds allocate nothing while it runs. Every clip plays in a
// category (music or effects) whose volume multiplies its own; a category's volume applies at
// once to what is playing.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mix_bus.h"
#include "platform/audio/sound_sink.h"
#include "platform/service.h"

struct Mix_Chunk;  // the sound library's loaded clip, opaque here

namespace lf {

class Log;

class Audio final : public Service, public SoundSink {
public:
    static constexpr int kChannels = 32;
    static constexpr int kMusicChannels = 2;
    static constexpr int kPanSteps = 7;       // from kMaxPan left to kMaxPan right, 0 in the middle
    // Pitches an effect can play at: kPitchSteps from 1 - kPitchRange to 1 + kPitchRange, 1 in
    // the middle; a pitch asked for plays at the nearest.
    static constexpr int kPitchSteps = 5;
    static constexpr float kPitchRange = 0.06f;
    static constexpr float kMaxPan = kMaxSoundPan;

    Audio(Log& log, std::filesystem::path soundDir, bool headless);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device if it is not open yet; whether it is.
    bool deviceOpen();
    // Playing into the dummy device.
    bool silent() const { return silent_; }

    // The clip of that name, or null (missing, broken or no device).
    Mix_Chunk* Clip(std::string_view name);
    // Loads these clips now so that playing them later allocates nothing; `pitchedAndPanned`: they
    // are played so (PlaySoundAt), and the effect channels make room for their copies.
    void Preload(std::span<const std::string_view> names, bool pitchedAndPanned);

    // Starts a clip on a free channel of its category; -1 when it cannot be played (no device,
    // no clip, every channel busy).
    int Play(Mix_Chunk* clip, bool loop, float volume, SoundCategory category = SoundCategory::Effects);
    void Stop(int channel);
    bool IsPlaying(int channel, const Mix_Chunk* clip) const;

    // 0..1, multiplied into every clip of the category, at once for those playing.
    void SetCategoryVolume(SoundCategory category, float volume);
    float categoryVolume(SoundCategory category) const { return volumes_[Index(category)]; }
    // The mixer's own volume of a channel (0..MIX_MAX_VOLUME), -1 without a device.
    int mixerVolume(int channel) const;

    // SoundSink: an effect by clip name.
    void PlayEffect(std::string_view name, float volume, float pan, float pitch = 1.0f) override;
    // The pitch step (0..kPitchSteps-1) a pitch plays at, and that step's pitch.
    static int PitchStep(float pitch);
    static float StepPitch(int step);

    void SetSoundDirectory(std::filesystem::path dir);

    // Since the device opened (0 without one): samples of the mixed output that reached full
    // scale, frames in which the effects' limiter held them down, and samples that would have
    // reached full scale without it.
    uint64_t clippedSamples() const { return bus_ ? bus_->clippedSamples() : 0; }
    uint64_t limitedFrames() const { return bus_ ? bus_->limitedFrames() : 0; }
    uint64_t unlimitedClips() const { return bus_ ? bus_->unlimitedClips() : 0; }

private:
    struct LoadedClip {
        Mix_Chunk* chunk = nullptr;  // null: failed, reported
    };
    struct ChunkDelete {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct ChannelState {
        SoundCategory category = SoundCategory::Effects;
        float volume = 1.0f;  // the clip's own
        // The pitched or panned copy this channel plays (its chunk points into the samples); only
        // written while the channel is silent, so the mixer never reads it half made.
        std::vector<float> samples;
        std::unique_ptr<Mix_Chunk, ChunkDelete> copy;
    };
    static size_t Index(SoundCategory c) { return c == SoundCategory::Music ? 0 : 1; }
    void ApplyVolume(int channel);
    float MusicGain(int channel) const;  // a music voice's clip volume times the music volume
    LoadedClip* Entry(std::string_view name);
    static size_t VariantFrames(const Mix_Chunk& clip, int pitchStep);
    // `clip` at the pitch and pan steps, written into the effect channel's copy.
    Mix_Chunk* Variant(Mix_Chunk& clip, int pitchStep, int panStep, int channel);
    int FreeEffectChannel() const;
    int StartEffect(int channel, float volume);  // the mixer's channel just started, or -1
    void FreeClips();
    bool Open();
    Log& log_;
    std::filesystem::path dir_;
    bool headless_;
    bool tried_ = false;
    bool open_ = false;
    bool silent_ = false;
    std::map<std::string, LoadedClip, std::less<>> clips_;
    std::array<float, 2> volumes_{1.0f, 1.0f};
    std::array<ChannelState, kChannels> channels_{};
    std::unique_ptr<MixBus> bus_;  // music voices, limiter and meter while the device is open
};

}  // namespace lf
