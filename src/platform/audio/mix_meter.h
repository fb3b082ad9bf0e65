#pragma once
// The last step of the mixer: it counts the samples of the mixed output that reach full scale
// (clipped: the device cannot play them as they are), so a run can say how often the sound
// distorted. It runs on the audio thread as the mixer's post-mix effect; the count is read from
// the game thread.

#include <atomic>
#include <cstdint>

namespace lf {

class MixMeter {
public:
    enum class Samples { Int16, Float32 };  // the mixer's output format (native byte order)
    explicit MixMeter(Samples samples) : samples_(samples) {}

    // Samples (left and right count apart) that reached full scale since the device opened.
    uint64_t clippedSamples() const { return clipped_.load(std::memory_order_relaxed); }

    // Counts the full-scale samples of `len` bytes of mixed output.
    void Measure(const uint8_t* stream, int len);

    // The mixer's post-mix callback; `self` is a MixMeter.
    static void PostMix(void* self, uint8_t* stream, int len);

private:
    Samples samples_;
    std::atomic<uint64_t> clipped_{0};
};

}  // namespace lf
