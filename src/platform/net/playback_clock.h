#pragma once
// The clock a peer shows another peer's samples by: it runs with this phone's own frame time and
// drifts back towards "the newest sample's time minus a delay", so that samples are shown
// interpolated a little behind the newest one, and phones whose clocks run at different rates
// (headless programs) still replay every sample in order. Far off (after a gap in the samples, or
// at the first sample), it jumps. Times are the sender's clock, in seconds.

#include <algorithm>
#include <cmath>

namespace lf {

// The shortest turn from facing `a` to facing `b`, in degrees (-180..180): what an interpolated
// facing turns by.
inline float TurnBetween(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

class PlaybackClock {
public:
    static constexpr float kSnapSeconds = 0.75f;  // this far from the target, the clock jumps
    static constexpr float kCatchUpRate = 4.0f;   // 1/s: how fast it drifts back to the target

    explicit PlaybackClock(float delay = 0.1f) : delay_(delay) {}

    // One frame of `dt` seconds, with the newest sample's time. `limit` caps the result (a caller
    // that may not show past its newest sample passes that sample's time). Returns the time to show.
    float Advance(float dt, float newestTime, float limit) {
        const float target = newestTime - delay_;
        if (!running_) {
            now_ = target;
            running_ = true;
        } else {
            now_ += dt;
            const float error = target - now_;
            if (std::abs(error) > kSnapSeconds)
                now_ = target;
            else
                now_ += error * std::min(1.0f, dt * kCatchUpRate);
        }
        now_ = std::min(now_, limit);
        return now_;
    }
    float now() const { return now_; }
    bool running() const { return running_; }
    float delay() const { return delay_; }
    // A new delay (measured as the samples come): the clock drifts to its new target as to any.
    void SetDelay(float delay) { delay_ = delay; }
    // Forgets the time shown: the next Advance starts at the target again.
    void Reset() { running_ = false; }

private:
    float delay_;
    float now_ = 0.0f;
    bool running_ = false;
};

}  // namespace lf
