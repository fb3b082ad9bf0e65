/*
 * Checks the numbers that shape a round: how many zombies come, how long the waits are and how
 * strong each zombie is. The first test compares RoundPlanFor and ZombieStatsFor with a table of
 * rounds, then looks at both sides of the jump at round 15. The second asks ZombieStatsFor for the
 * same rounds at each difficulty and compares the answers with the call that names none. No scene
 * is built: a round number, and at most a difficulty, is the whole input.
 */
#include "match/round_scaling.h"

#include <gtest/gtest.h>

namespace lf::testing {
namespace {

TEST(RoundScaling, FirstRoundsAndTheStepAtRound15) {
    struct Row {
        int round;
        float pause;
        int zombies;
        float interval;
        float health, damage, speed;
    };
    // The expected counts follow 2 * (round + 1)^2 and the health round * (round + 5) + 85: round
    // 3 gives 2 * 16 = 32 zombies with 3 * 8 + 85 = 109. The pause stays at 10 from round 5, the
    // interval at 0.3 from round 8.
    const Row rows[] = {
        {1, 2, 8, 2.4f, 91, 51, 1.88f},   {2, 4, 18, 2.1f, 99, 52, 1.98f},   {3, 6, 32, 1.8f, 109, 53, 2.08f},
        {4, 8, 50, 1.5f, 121, 54, 2.18f}, {5, 10, 72, 1.2f, 135, 55, 2.28f}, {6, 10, 98, 0.9f, 151, 56, 2.38f},
        {7, 10, 128, 0.6f, 169, 57, 2.48f}, {8, 10, 162, 0.3f, 189, 58, 2.58f}, {10, 10, 242, 0.3f, 235, 60, 2.78f},
        {15, 10, 512, 0.3f, 385, 65, 3.6f},
        // The last round planned: its numbers are whole, not wrapped.
        {kLastPlannedRound, 10, 2 * (kLastPlannedRound + 1) * (kLastPlannedRound + 1), 0.3f,
         static_cast<float>(kLastPlannedRound * (kLastPlannedRound + 5) + 85), kLastPlannedRound + 50.0f, 3.6f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.round);
        const RoundPlan plan = RoundPlanFor(row.round);
        EXPECT_FLOAT_EQ(plan.timeBetweenRounds, row.pause);
        EXPECT_EQ(plan.zombies, row.zombies);
        EXPECT_NEAR(plan.timeBetweenSpawns, row.interval, 1e-5);
        const ZombieStats s = ZombieStatsFor(row.round);
        EXPECT_FLOAT_EQ(s.health, row.health);
        EXPECT_FLOAT_EQ(s.damageToPlayer, row.damage);
        EXPECT_NEAR(s.speed, row.speed, 1e-5);
    }
    // Speed gains 0.1 a round up to 3.18 in round 14; round 15 jumps to 3.6 rather than 3.28, and
    // round 30 shows that these four stats then stay put.
    const ZombieStats last = ZombieStatsFor(14), step = ZombieStatsFor(15), later = ZombieStatsFor(30);
    EXPECT_NEAR(last.speed, 3.18f, 1e-5);
    EXPECT_NEAR(last.AAdelay, 0.24f, 1e-5);
    EXPECT_NEAR(last.AttackCd, 2.0f, 1e-5);
    EXPECT_NEAR(last.pushResistance, 0.26f, 1e-5);
    for (const ZombieStats& s : {step, later}) {
        EXPECT_FLOAT_EQ(s.speed, 3.6f);
        EXPECT_FLOAT_EQ(s.AAdelay, 0.1f);
        EXPECT_FLOAT_EQ(s.AttackCd, 1.0f);
        EXPECT_FLOAT_EQ(s.pushResistance, 0.35f);
    }
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// Normal is the round table itself; Easy changes the damage to heroes and the speed, nothing else.
TEST(RoundScaling, EasyLowersExactlyDamageAndSpeed) {
    // Rounds 14 and 15 are both here so that the factors are checked on each side of the jump.
    for (int round : {1, 2, 7, 14, 15, 30}) {
        SCOPED_TRACE(round);
        const ZombieStats table = ZombieStatsFor(round);
        const ZombieStats normal = ZombieStatsFor(round, Difficulty::Normal);
        const ZombieStats easy = ZombieStatsFor(round, Difficulty::Easy);
        for (const ZombieStats* s : {&normal, &easy}) {
            EXPECT_FLOAT_EQ(s->health, table.health);
            EXPECT_FLOAT_EQ(s->AAdelay, table.AAdelay);
            EXPECT_FLOAT_EQ(s->AttackCd, table.AttackCd);
            EXPECT_FLOAT_EQ(s->pushResistance, table.pushResistance);
        }
        EXPECT_FLOAT_EQ(normal.speed, table.speed);
        EXPECT_FLOAT_EQ(normal.damageToPlayer, table.damageToPlayer);
        // In round 1 this is 1.88 * 0.85 = 1.598, and the damage below is 51 * 0.6 = 30.6.
        EXPECT_FLOAT_EQ(easy.speed, table.speed * 0.85f);
        EXPECT_FLOAT_EQ(easy.damageToPlayer, table.damageToPlayer * 0.6f);
    }
    EXPECT_EQ(DifficultyFromValue(1), Difficulty::Easy);
    EXPECT_EQ(DifficultyFromValue(0), Difficulty::Normal);
    EXPECT_EQ(DifficultyFromValue(7), Difficulty::Normal) << "an unknown value is the design's game";
}

}  // namespace
}  // namespace lf::testing
