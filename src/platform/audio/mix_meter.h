#pragma once
// The last step of the mixer: it counts the samples of the mixed output that reach full scale
// (clipped: the device cannot play them as they are), so a run can say how often the sound
// distorted. It runs on the audio thread as the mixer's post-mix effect; the count is read from
// the game thread.

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>

namespace lf {

class MixMeter {
public:
    // The output format the device was opened with (AUDIO_S16SYS or AUDIO_F32SYS).
    explicit MixMeter(SDL_AudioFormat format) : format_(format) {}

    // Samples (left and right count apart) that reached full scale since the device opened.
    uint64_t clippedSamples() const { return clipped_.load(std::memory_order_relaxed); }

    // Counts the full-scale samples of `len` bytes of mixed output.
    void Measure(const Uint8* stream, int len);

    // The mixer's post-mix callback; `self` is a MixMeter.
    static void PostMix(void* self, Uint8* stream, int len);

private:
    SDL_AudioFormat format_;
    std::atomic<uint64_t> clipped_{0};
};

}  // namespace lf
