/*
 * Computes wave plans and zombie stats from the round number alone, keeping no state.
 */
#include "match/round_scaling.h"

namespace lf {

RoundPlan RoundPlanFor(int r) {
    RoundPlan plan;
    // Round 3 gives a 6 s pause, 32 zombies and 1.8 s between spawns.
    plan.timeBetweenRounds = r <= 5 ? 2.0f * static_cast<float>(r) : 10.0f;
    plan.zombies = 2 * r * r + 4 * r + 2;
    // Unclamped, the interval would reach zero at round 9.
    plan.timeBetweenSpawns = r <= 7 ? 2.7f - 0.3f * static_cast<float>(r) : 0.3f;
    return plan;
}

ZombieStats ZombieStatsFor(int r) {
    const float fr = static_cast<float>(r);
    ZombieStats s;
    if (r <= kLastGrowingRound) {
        s.speed = 1.78f + 0.1f * fr;
        s.AAdelay = 0.45f - 0.015f * fr;
        s.AttackCd = 2.7f - 0.05f * fr;
        s.pushResistance = 0.02f * static_cast<float>(r - 1);
    } else {
        // Speed jumps from 3.18 in round 14 to 3.6 here.
        s.speed = 3.6f;
        s.AAdelay = 0.1f;
        s.AttackCd = 1.0f;
        s.pushResistance = 0.35f;
    }
    // Health and damage keep growing past the step: round 15 gives 385 and 65.
    s.health = static_cast<float>(r * (r + 5) + 85);
    s.damageToPlayer = static_cast<float>(r + 50);
    return s;
}

ZombieStats ZombieStatsFor(int r, Difficulty difficulty) {
    ZombieStats s = ZombieStatsFor(r);
    if (difficulty == Difficulty::Easy) {
        s.damageToPlayer *= kEasyDamageFactor;
        s.speed *= kEasySpeedFactor;
    }
    return s;
}

}  // namespace lf
