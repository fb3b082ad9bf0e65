#pragma once
// How a round scales: its pause, wave and spawn interval, and the stats of its zombies.

#include "shared/options_keys.h"

namespace lf {

struct RoundPlan {
    float timeBetweenRounds;        // seconds of pause before the first spawn
    int zombies;                    // wave size, 2 (r + 1)^2
    float timeBetweenSpawns;        // seconds between regular spawns
};

struct ZombieStats {
    float speed;
    float AAdelay;         // seconds from coming in reach to striking
    float AttackCd;        // seconds between strikes
    float pushResistance;  // fraction of every push removed
    float health;
    float damageToPlayer;
};

// Round 15 is a step: from it on speed and strike timings no longer grow.
inline constexpr int kLastGrowingRound = 14;
// The last round a plan is made for: far beyond any match, and well inside what the plan's whole
// numbers hold (the wave of round 32767 would overflow an int). A LAN host's word on the round is
// refused past it.
inline constexpr int kLastPlannedRound = 10000;

RoundPlan RoundPlanFor(int ronda);
ZombieStats ZombieStatsFor(int ronda);
// The round's stats at a difficulty: Normal is the table above; Easy lowers the damage to heroes
// and the speed, nothing else.
ZombieStats ZombieStatsFor(int ronda, Difficulty difficulty);

}  // namespace lf
