#pragma once
// Game time, real time and the frame counter, advanced by the World's loop.
//
// Game time is scaled (timeScale 0 pauses it); real time is not. Inside a physics tick time()
// reads the fixed time of that tick and deltaTime() the fixed step, so behaviours that read the
// clock behave the same in both phases. Values are accumulated in double and read as float, the
// precision of the game's own timers.

#include <cstdint>

namespace lf {

class Clock {
public:
    static constexpr double kFixedDeltaTime = 0.02;  // 50 physics ticks per second
    // A slow frame advances game time by at most this much, which bounds the ticks per frame.
    static constexpr double kMaxDeltaTime = 0.2;
    static constexpr int kMaxTicksPerFrame = static_cast<int>(kMaxDeltaTime / kFixedDeltaTime + 0.5);

    float time() const { return static_cast<float>(inPhysicsTick_ ? fixedTime_ : time_); }
    float deltaTime() const {
        return static_cast<float>(inPhysicsTick_ ? kFixedDeltaTime : deltaTime_);
    }
    float fixedDeltaTime() const { return static_cast<float>(kFixedDeltaTime); }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    int64_t frameCount() const { return frameCount_; }
    bool inPhysicsTick() const { return inPhysicsTick_; }

    // 0 pauses game time and the physics ticks; real time goes on.
    float timeScale = 1.0f;

    // Double-precision reads for engine services that schedule on these clocks.
    double timeExact() const { return inPhysicsTick_ ? fixedTime_ : time_; }
    double realTimeExact() const { return realTime_; }

private:
    friend class World;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double realTime_ = 0.0;
    int64_t frameCount_ = 0;
    bool inPhysicsTick_ = false;
};

}  // namespace lf
