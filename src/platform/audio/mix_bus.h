#pragma once
// The last step of the mixer, on the audio thread: the effects the mixer's channels summed
// (in floating point, so nothing is cut yet) go through a limiter, the music is added at its own
// level, and what still reaches full scale is counted as clipped.
//
// Music does not play on the mixer's channels but on kVoices voices of its own here, so the
// limiter can tell the two apart: it turns the effects down just enough, and only when they and
// the music together would pass the ceiling, and lets them come back over kReleaseSeconds. The
// music itself is never turned down. Nothing here allocates once the device is open.
//
// Every member is called with the output format fixed at open: 32-bit float, stereo interleaved.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace lf {

class MixBus {
public:
    static constexpr int kVoices = 2;
    static constexpr float kCeiling = 0.98f;         // the loudest sample the sum may reach
    static constexpr float kReleaseSeconds = 0.15f;  // time constant of the effects' return

    explicit MixBus(int rate);

    // --- music voices (game thread). `frames` stereo frames at `samples`, which must stay alive
    // until the voice is stopped or ends.
    void StartVoice(int voice, const void* clip, const float* samples, uint32_t frames, bool loop, float gain);
    void StopVoice(int voice);
    void StopAll();
    void SetVoiceGain(int voice, float gain);
    float voiceGain(int voice) const;
    // Whether `voice` plays `clip` (the identity handed to StartVoice).
    bool VoicePlays(int voice, const void* clip) const;
    // A voice free for a new clip, or -1.
    int FreeVoice() const;

    // --- figures (any thread)
    // Samples (left and right apart) of the output that reached full scale.
    uint64_t clippedSamples() const { return clipped_.load(std::memory_order_relaxed); }
    // Frames in which the limiter held the effects down.
    uint64_t limitedFrames() const { return limited_.load(std::memory_order_relaxed); }
    // Samples that would have reached full scale without the limiter (effects and music summed).
    uint64_t unlimitedClips() const { return unlimited_.load(std::memory_order_relaxed); }

    // --- audio thread: `len` bytes of the effects' float sum become the output.
    void Process(float* stream, int frames);
    // The mixer's post-mix callback; `self` is a MixBus.
    static void PostMix(void* self, uint8_t* stream, int len);

private:
    struct Voice {
        const void* clip = nullptr;
        const float* samples = nullptr;
        uint32_t frames = 0;
        uint32_t position = 0;
        bool loop = false;
        bool playing = false;
        float gain = 1.0f;
    };
    mutable std::mutex lock_;  // the voices, between the game and the audio thread
    std::array<Voice, kVoices> voices_{};
    float release_;      // per frame: the share of the way back to full gain
    float gain_ = 1.0f;  // the effects' gain now
    std::atomic<uint64_t> clipped_{0};
    std::atomic<uint64_t> limited_{0};
    std::atomic<uint64_t> unlimited_{0};
};

}  // namespace lf
