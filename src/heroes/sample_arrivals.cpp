/*
 * Turns each sample's two times into a clock offset and a wait, keeps the latest waits in a ring,
 * and derives from them the delay a puppet is shown with.
 */
#include "heroes/sample_arrivals.h"

#include <algorithm>
#include <cmath>

namespace lf {

void SampleArrivals::Add(float ownerTime, float arrival) {
    const float offset = arrival - ownerTime;
    const bool restart = !any_ || offset - offset_ > kRestart;
    if (restart) {
        offset_ = offset;
    } else {
        if (offset < offset_)
            offset_ = offset;
        else
            offset_ += (offset - offset_) * kOffsetRise;
        const float wait = (ownerTime - lastOwnerTime_) + std::max(offset - offset_, 0.0f);
        waits_[nextWait_] = std::clamp(wait, 0.0f, maxDelay_);
        nextWait_ = (nextWait_ + 1) % kWaits;
        waitCount_ = std::min(waitCount_ + 1, kWaits);
        MeasureDelay();
    }
    any_ = true;
    lastOwnerTime_ = ownerTime;
    lastArrival_ = arrival;
}

void SampleArrivals::MeasureDelay() {
    if (waitCount_ < kFewestWaits) return;
    std::copy_n(waits_.begin(), waitCount_, sorted_.begin());
    const auto end = sorted_.begin() + static_cast<std::ptrdiff_t>(waitCount_);
    // With 8 waits, ceil(0.9 * 7) = 7 picks the longest; with 32, ceil(27.9) = 28 picks the 29th
    // shortest, leaving three longer ones uncovered.
    const auto at =
        sorted_.begin() + static_cast<std::ptrdiff_t>(std::ceil(kCovered * static_cast<float>(waitCount_ - 1)));
    std::nth_element(sorted_.begin(), at, end);
    delay_ = std::clamp(*at, minDelay_, maxDelay_);
}

}  // namespace lf
