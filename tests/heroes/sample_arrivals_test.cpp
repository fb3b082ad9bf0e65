// The arrival timing a teammate's puppet is shown by: the delay it measures from how the samples
// arrive, and the owner's time it reads from them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include "heroes/sample_arrivals.h"

namespace lf::testing {
namespace {

constexpr float kInterval = 0.05f;
constexpr float kMaxDelay = 0.25f;

// Samples every 50 ms of the owner's clock for `seconds`; `late(n, rng)` is how much later than
// the quickest sample number n arrives (negative: it is lost). The owner's clock is 7 s ahead of
// this phone's, and the way takes 20 ms at the quickest.
SampleArrivals Feed(float seconds, const std::function<float(int, std::mt19937&)>& late, float rate = 1.0f) {
    SampleArrivals a(kInterval, kMaxDelay);
    std::mt19937 rng(11);
    for (int n = 0; n * kInterval < seconds; ++n) {
        const float owner = 7.0f + n * kInterval;
        const float lateBy = late(n, rng);
        if (lateBy < 0.0f) continue;
        a.Add(owner, n * kInterval * rate + 0.02f + lateBy);
    }
    return a;
}

TEST(SampleArrivals, TheDelayCoversTheWaitsOfNineInTenSamplesWithinItsBounds) {
    const struct {
        const char* what;
        std::function<float(int, std::mt19937&)> late;
        float least, most;  // the delay measured at the end
    } cases[] = {
        {"on time: one send interval", [](int, std::mt19937&) { return 0.0f; }, kInterval, kInterval + 0.001f},
        // (Lateness counts from the quickest arrivals as followed: a little above the quickest.)
        {"up to 30 ms late", [](int, std::mt19937& r) { return std::uniform_real_distribution<float>(0, 0.03f)(r); },
         kInterval + 0.015f, kInterval + 0.03f},
        {"one very late in forty: not waited for", [](int n, std::mt19937&) { return n % 40 == 39 ? 0.2f : 0.0f; },
         kInterval, kInterval + 0.001f},
        {"every other one lost: the gap is the cadence", [](int n, std::mt19937&) { return n % 2 == 1 ? -1.0f : 0.0f; },
         2 * kInterval - 0.001f, 2 * kInterval + 0.001f},
        {"one in twenty lost: bridged, not waited for", [](int n, std::mt19937&) { return n % 20 == 7 ? -1.0f : 0.0f; },
         kInterval, kInterval + 0.001f},
        {"half a second late at random: at most the bound",
         [](int, std::mt19937& r) { return std::uniform_real_distribution<float>(0, 0.45f)(r); }, kMaxDelay, kMaxDelay},
    };
    for (const auto& c : cases) {
        const SampleArrivals a = Feed(4.0f, c.late);
        EXPECT_GE(a.delay(), c.least) << c.what;
        EXPECT_LE(a.delay(), c.most) << c.what;
    }
}

TEST(SampleArrivals, TheOwnersTimeIsReadFromTheQuickestArrivals) {
    // Up to 30 ms late: the owner's time at a moment is near the quickest arrivals' (7 s ahead,
    // less the 20 ms on the way), well ahead of the average's (15 ms more).
    const SampleArrivals jittered =
        Feed(4.0f, [](int, std::mt19937& r) { return std::uniform_real_distribution<float>(0, 0.03f)(r); });
    EXPECT_NEAR(jittered.OwnerTimeAt(10.0f), 10.0f + 7.0f - 0.02f, 0.012f);
    EXPECT_GT(jittered.OwnerTimeAt(10.0f), 10.0f + 7.0f - 0.02f - 0.012f);

    // An owner's clock that runs 2 % slower than this phone's is followed: 4 s of its time went
    // by in 4.08 s of this phone's.
    const SampleArrivals slower = Feed(
        4.0f, [](int, std::mt19937&) { return 0.0f; }, 1.0f / 0.98f);
    EXPECT_NEAR(slower.OwnerTimeAt(4.0f / 0.98f + 0.02f), 7.0f + 4.0f, 0.02f);
    EXPECT_LT(slower.delay(), kInterval + 0.02f) << "a slower clock is no lateness";
}

TEST(SampleArrivals, SamplesThatStartAgainAfterAPauseAreTakenAsTheyCome) {
    SampleArrivals a(kInterval, kMaxDelay);
    EXPECT_FALSE(a.any());
    EXPECT_EQ(a.SilentFor(5.0f), 0.0f) << "no sample yet: nothing was lost";
    EXPECT_EQ(a.delay(), SampleArrivals::kFirstDelay);
    for (int n = 0; n < 40; ++n) a.Add(n * kInterval, 1.0f + n * kInterval);
    const float last = 1.0f + 39 * kInterval;
    EXPECT_NEAR(a.SilentFor(last + 1.5f), 1.5f, 1e-4f);
    // The owner's hero was hidden for 3 s of this phone's time, its clock stopped meanwhile (a
    // sender whose game stood still): the first sample after it starts a new reading.
    const float ownerBack = 40 * kInterval;
    a.Add(ownerBack, last + 3.0f);
    EXPECT_NEAR(a.OwnerTimeAt(last + 3.0f), ownerBack, 1e-4f);
    EXPECT_EQ(a.SilentFor(last + 3.0f), 0.0f);
    for (int n = 1; n < 10; ++n) a.Add(ownerBack + n * kInterval, last + 3.0f + n * kInterval);
    EXPECT_LT(a.delay(), kInterval + 0.001f) << "the pause is not a wait the delay covers";
}

}  // namespace
}  // namespace lf::testing
