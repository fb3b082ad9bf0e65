#pragma once
// Sequence numbers of unreliable samples count up and wrap round at 2^32. Comparing them as plain
// integers would make a sample numbered 0xFFFFFFFF newer than every later one (and a peer that
// sends one could lock the rest out for good), so they are compared round the circle: `a` is
// newer than `b` when it lies less than half the range ahead of it.

#include <cstdint>

namespace lf {

constexpr bool SequenceNewer(uint32_t a, uint32_t b) {
    return a != b && static_cast<uint32_t>(a - b) < 0x80000000u;
}

}  // namespace lf
