#pragma once
// When a teammate's samples arrive on this phone, and what that says about how far behind its
// owner a puppet must be shown to have a sample on either side of the time it shows.
//
// Each sample carries the owner's game time; it arrives at this phone's game time. Their
// difference, the offset, is the clocks' difference plus the time on the way. The quickest recent
// arrival gives the offset with no waiting in it (followed down at once, up slowly, so clocks
// that run at slightly different rates are followed too), and so the owner's time now. A sample
// that took longer than the quickest is late by the difference. What the puppet waits for a
// sample is the gap in the owner's time to the sample received before it (longer when samples
// were lost in between) plus how late it came. The delay covers nine in ten of the recent waits,
// bounded between one send interval and a maximum: the rarer long waits (a run of lost samples)
// are bridged by the puppet going on along its last velocity, rather than every puppet being
// shown late all the time for them.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lf {

class SampleArrivals {
public:
    static constexpr float kFirstDelay = 0.1f;  // s, until a few waits were measured
    static constexpr size_t kWaits = 32;        // the recent waits kept (1.6 s at 20 a second)
    static constexpr size_t kFewestWaits = 8;   // measured before they set the delay
    static constexpr float kCovered = 0.9f;     // share of the recent waits the delay covers
    static constexpr float kOffsetRise = 0.1f;  // share of a slower arrival's offset taken
    // Later than this, an arrival is a new start of the samples (the owner's hero was hidden, or
    // the owner's clock jumped), not a late one: the offset is taken as it is.
    static constexpr float kRestart = 0.5f;

    SampleArrivals(float minDelay, float maxDelay) : minDelay_(minDelay), maxDelay_(maxDelay) {}

    // A sample of the owner's time `ownerTime` arrived at this phone's time `arrival`. Samples
    // come in order (older ones are dropped before).
    void Add(float ownerTime, float arrival);

    bool any() const { return any_; }
    // The owner's time at this phone's time `localTime`, as the quickest arrivals put it.
    float OwnerTimeAt(float localTime) const { return localTime - offset_; }
    // How far behind the owner's time a puppet is shown.
    float delay() const { return delay_; }
    // This phone's time since the newest sample arrived.
    float SilentFor(float localTime) const { return any_ ? localTime - lastArrival_ : 0.0f; }

private:
    void MeasureDelay();

    float minDelay_;
    float maxDelay_;
    bool any_ = false;
    float offset_ = 0.0f;
    float delay_ = kFirstDelay;
    float lastOwnerTime_ = 0.0f;
    float lastArrival_ = 0.0f;
    std::array<float, kWaits> waits_{};
    std::array<float, kWaits> sorted_{};  // scratch for the share, so nothing is allocated
    size_t waitCount_ = 0;
    size_t nextWait_ = 0;
};

}  // namespace lf
