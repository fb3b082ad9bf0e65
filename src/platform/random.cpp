#include "platform/random.h"

namespace lf {

// Own mappings instead of std distributions, whose results differ between standard libraries.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift of a 32-bit draw: unbiased enough for game rolls, and reproducible.
    const uint64_t draw = engine_() >> 32;
    return min + static_cast<int>((draw * span) >> 32);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // 24 bits of mantissa, mapped onto [0, 1] with both ends reachable.
    const double unit = static_cast<double>(engine_() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (max - min) * unit);
}

}  // namespace lf
