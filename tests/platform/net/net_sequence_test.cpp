// Sample sequence numbers compared round the 32-bit circle.

#include <gtest/gtest.h>

#include "platform/net/net_sequence.h"

namespace lf::testing {
namespace {

TEST(NetSequence, NewerCountsRoundTheWrap) {
    const struct {
        uint32_t a, b;
        bool newer;
    } cases[] = {
        {2, 1, true},
        {1, 2, false},
        {7, 7, false},                    // the same sample is not newer
        {0, 0xFFFFFFFFu, true},           // just past the wrap
        {5, 0xFFFFFFF0u, true},
        {0xFFFFFFFFu, 0, false},          // just before the wrap is older
        {0xFFFFFFFFu, 1000, false},       // a forged 0xFFFFFFFF after 1000 does not win...
        {1001, 0xFFFFFFFFu, true},        // ...and the owner's next sample is newer than it
        {0x80000000u, 0, false},          // exactly half the circle: never newer either way
        {0, 0x80000000u, false},
        {0x7FFFFFFFu, 0, true},           // the farthest ahead that counts as newer
    };
    for (const auto& c : cases) EXPECT_EQ(SequenceNewer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace lf::testing
