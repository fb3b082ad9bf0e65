/*
 * Tallies one buffer in a local counter and adds it to the shared atomic at most once, leaving the
 * audio itself unchanged.
 */
#include "platform/audio/mix_meter.h"

#include <cmath>
#include <cstring>

namespace lf {

void MixMeter::Measure(const uint8_t* stream, int len) {
    uint64_t clipped = 0;
    if (samples_ == Samples::Int16) {
        // The mixer saturates 16-bit sums at the rails, so a clipped sample sits on one.
        const int n = len / static_cast<int>(sizeof(int16_t));
        for (int i = 0; i < n; ++i) {
            int16_t s;
            // Copying the bytes out makes no demand on the alignment of stream.
            std::memcpy(&s, stream + i * sizeof(int16_t), sizeof(s));
            if (s >= 32767 || s <= -32768) ++clipped;
        }
    } else {
        const int n = len / static_cast<int>(sizeof(float));
        for (int i = 0; i < n; ++i) {
            float s;
            std::memcpy(&s, stream + i * sizeof(float), sizeof(s));
            // A float sum can overshoot full scale, so exactly 1.0 does not count here.
            if (std::fabs(s) > 1.0f) ++clipped;
        }
    }
    if (clipped > 0) clipped_.fetch_add(clipped, std::memory_order_relaxed);
}

void MixMeter::PostMix(void* self, uint8_t* stream, int len) { static_cast<MixMeter*>(self)->Measure(stream, len); }

}  // namespace lf
