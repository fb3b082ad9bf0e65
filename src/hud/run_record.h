#pragma once
// What the own hero did in this match, for the defeat popup: when round 1 began (game time, so
// pauses do not count) and the skill picks confirmed, in order. Fixed storage: nothing allocates
// while a match runs.

#include <array>
#include <cstddef>

namespace lf {

struct RunRecord {
    static constexpr int kMaxPicks = 64;  // far beyond any level reached; later picks go uncounted

    bool begun = false;
    float beganAt = 0.0f;  // game time at the start of round 1
    std::array<int, kMaxPicks> picks{};
    int pickCount = 0;

    void Begin(float gameTime) {
        begun = true;
        beganAt = gameTime;
    }
    void Picked(int skill) {
        if (pickCount < kMaxPicks) picks[static_cast<std::size_t>(pickCount++)] = skill;
    }
    // Seconds of game time since round 1 began; 0 before it.
    float Survived(float gameTime) const { return begun && gameTime > beganAt ? gameTime - beganAt : 0.0f; }
};

}  // namespace lf
