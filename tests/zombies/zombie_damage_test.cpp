// Zombie damage intake: the per-(dealer, kind) gates, pushes and status effects.

#include "zombie_fixture.h"

namespace lf::testing {
namespace {

// Drives a zombie through direct calls to ApplyDamage, Push, Slow, Stun, Poison and Burn, and
// checks which take effect and for how long. The fixture supplies a fresh zombie with 1000 health
// and no push resistance, so small fractions turn into round HP values. Tests read Now(), step the
// world past a deadline and look at the zombie's public state again. Deadlines are probed a little
// before and a little after, because game time advances in physics ticks of 0.02 s.
class ZombieDamageTest : public ZombieTest {
protected:
    Zombie* z = nullptr;
    void SetUp() override {
        ZombieTest::SetUp();
        StepUntil(1.0f);  // the gates compare with time 0 before any hit
        z = &MakeZombie({0, 0, 0}, 1000.0f);
        z->pushResistance = 0.0f;
        tw.StepPhysicsTicks(1);
    }
    glm::vec3 Velocity() const { return z->gameObject().GetComponent<RigidBody>()->velocity(); }
    void StopBody() { z->gameObject().GetComponent<RigidBody>()->SetVelocity(glm::vec3(0.0f)); }
    // Calls at `start`, start + 0.05, start + gate - 0.02, start + gate + 0.02: which land.
    template <class Hit>
    std::array<bool, 4> Probe(float gate, Hit hit) {
        const float start = Now();
        const float at[] = {start, start + 0.05f, start + gate - 0.02f, start + gate + 0.02f};
        std::array<bool, 4> landed{};
        for (int i = 0; i < 4; ++i) {
            // The small margin absorbs float rounding in the sums above, so a target that falls on
            // a tick is not overshot by another one.
            StepUntil(at[i] - 1e-4f);
            landed[static_cast<size_t>(i)] = hit();
        }
        return landed;
    }
};

TEST_F(ZombieDamageTest, EveryKindHasItsDamageAndPushGate) {
    struct Row {
        int kind;
        float damageGate;
        float pushGate;
    };
    // Columns are kind, damage gate and push gate in seconds. Kind 7 shows that the two are
    // separate: its damage reopens after 0.1 s, its push after 1 s.
    const Row rows[] = {{0, 0.1f, 0.1f}, {1, 0.1f, 0.1f}, {2, 0.5f, 1.0f}, {3, 0.1f, 0.1f},
                        {4, 0.1f, 0.1f}, {5, 0.1f, 0.1f}, {6, 0.1f, 0.1f}, {7, 0.1f, 1.0f},
                        {8, 0.1f, 0.1f}, {9, 0.1f, 0.1f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // 1.1 s outlasts the longest gate in the table (1.0 s), so a probe starts with its gate
        // open whatever landed before.
        StepUntil(Now() + 1.1f);
        auto damage = Probe(row.damageGate, [&] {
            const float before = z->health;
            z->ApplyDamage(1, row.kind, 1.0f);
            return z->health < before;
        });
        // For kind 2 the calls come at 0, 0.05, 0.48 and 0.52 s. The last one lands although two
        // were rejected before it, so the gate runs from the last accepted hit. With 0.1 s gates
        // the third result is left unchecked.
        if (row.damageGate > 0.1f) EXPECT_EQ(damage, (std::array<bool, 4>{true, false, false, true}));
        else EXPECT_TRUE(damage[0] && !damage[1] && damage[3]);
        StepUntil(Now() + 1.1f);
        auto push = Probe(row.pushGate, [&] {
            // Clears the speed left by an earlier accepted push, so a non-zero x can come only
            // from this call.
            StopBody();
            z->Push(10.0f, {1, 0}, 1, row.kind);
            return Velocity().x != 0.0f;
        });
        if (row.pushGate > 0.1f) EXPECT_EQ(push, (std::array<bool, 4>{true, false, false, true}));
        else EXPECT_TRUE(push[0] && !push[1] && push[3]);
    }
}

TEST_F(ZombieDamageTest, KindZeroGateFromTheExampleAndDealersDoNotBlockEachOther) {
    const float t = Now();
    z->ApplyDamage(0, 0, 10.0f);
    z->ApplyDamage(1, 0, 10.0f);  // another player, same tick: accepted too
    EXPECT_FLOAT_EQ(z->health, 980.0f);
    StepUntil(t + 0.05f);
    z->ApplyDamage(0, 0, 10.0f);
    EXPECT_FLOAT_EQ(z->health, 980.0f);
    z->ApplyDamage(0, 3, 10.0f);  // another kind of the same player
    EXPECT_FLOAT_EQ(z->health, 970.0f);
    // The gate counts from the accepted hit at t and is open again at t + 0.1. Had the rejected
    // call at t + 0.05 restarted it, this hit would be refused until t + 0.15.
    StepUntil(t + 0.11f);
    z->ApplyDamage(0, 0, 10.0f);
    EXPECT_FLOAT_EQ(z->health, 960.0f);
}

// Valid dealers are 0 to 3 and valid kinds 0 to 9; the calls use values outside both ends, and
// neither health nor velocity may change.
TEST_F(ZombieDamageTest, OutOfRangeDealersAndKindsAreIgnored) {
    z->ApplyDamage(4, 0, 10.0f);
    z->ApplyDamage(-1, 0, 10.0f);
    z->ApplyDamage(0, 10, 10.0f);
    z->Push(10.0f, {1, 0}, 5, 0);
    z->Push(10.0f, {1, 0}, 0, -1);
    EXPECT_FLOAT_EQ(z->health, 1000.0f);
    EXPECT_EQ(Velocity(), glm::vec3(0.0f));
}

TEST_F(ZombieDamageTest, AFreezeZoneHitsTwiceInItsSecond) {
    const float start = Now();
    int hits = 0;
    // A hit is tried on each tick. With the 0.5 s gate the first lands at once and the second
    // about 0.5 s later; stopping at 0.99 s keeps a third, due at 1 s, out of the count.
    while (Now() < start + 0.99f) {
        const float before = z->health;
        z->ApplyDamage(0, attack_kind::kFreezeOrTrap, 1.0f);
        if (z->health < before) ++hits;
        tw.StepPhysicsTicks(1);
    }
    EXPECT_EQ(hits, 2);
}

TEST_F(ZombieDamageTest, ARejectedHitStillShowsTheBarForOneSecond) {
    z->ApplyDamage(0, 0, 100.0f);
    tw.StepPhysicsTicks(2);
    // Hides the bar by hand, flag included, so that the rejected hit below has to bring it back
    // itself.
    z->myHpbar.object()->SetActive(false);
    z->mostrandoVida = false;
    z->ApplyDamage(0, 0, 100.0f);  // inside the gate: rejected
    EXPECT_FLOAT_EQ(z->health, 900.0f);
    EXPECT_TRUE(z->myHpbar.object()->activeSelf());
    EXPECT_FLOAT_EQ(z->myHpbar.object()->GetChild(0)->GetComponent<Image>()->fillAmount, 0.9f);
    const glm::vec3 at = z->myHpbar.object()->transform().localPosition;
    EXPECT_FLOAT_EQ(at.x, 16.6f);
    EXPECT_FLOAT_EQ(at.y, -2.0f);
    const float shown = Now();
    // The accepted hit came two ticks (0.04 s) earlier, so its own second would end at 0.96 s. A
    // bar still up at 0.98 s shows that the rejected hit restarted the count.
    StepUntil(shown + 0.98f);
    EXPECT_TRUE(z->myHpbar.object()->activeSelf());
    StepUntil(shown + 1.03f);
    EXPECT_FALSE(z->myHpbar.object()->activeSelf());
}

TEST_F(ZombieDamageTest, PushesScaleWithResistanceAndForceZeroRecordsNothing) {
    z->pushResistance = 0.35f;
    z->Push(0.0f, {1, 0}, 0, 0);
    EXPECT_EQ(Velocity(), glm::vec3(0.0f));
    // The recorded time stays 0, so the real push that follows at the same moment finds its gate
    // open.
    EXPECT_FLOAT_EQ(z->lastTimePushBy[0][0], 0.0f);
    z->Push(10.0f, {0, 2}, 0, 0);  // source towards +Z: thrown towards -Z
    EXPECT_NEAR(Velocity().z, -0.65f, 1e-5f);
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(z->lastTimePushBy[0][0], Now());
}

TEST_F(ZombieDamageTest, SlowsKeepTheStrongestAndEqualOnesRestartTheTimer) {
    const float t = Now();
    // Arguments are seconds, then the fraction of speed removed: from a base of 2.0, 0.3 leaves
    // 1.4 and 0.5 leaves 1.0.
    z->Slow(2.0f, 0.3f);
    EXPECT_FLOAT_EQ(z->speed, 1.4f);
    z->Slow(2.0f, 0.5f);
    EXPECT_FLOAT_EQ(z->speed, 1.0f);
    EXPECT_FLOAT_EQ(z->timeToDeslow, t + 2.0f);
    StepUntil(t + 1.0f);
    z->Slow(5.0f, 0.3f);  // weaker: ignored, the timer is not extended
    EXPECT_FLOAT_EQ(z->speed, 1.0f);
    z->Slow(std::array<float, 2>{2.0f, 0.5f});  // equal: restarts
    const float restart = Now();
    EXPECT_FLOAT_EQ(z->timeToDeslow, restart + 2.0f);
    StepUntil(restart + 1.98f);
    EXPECT_TRUE(z->slowed);
    StepUntil(restart + 2.03f);
    EXPECT_FALSE(z->slowed);
    EXPECT_FLOAT_EQ(z->speed, 2.0f);
}

TEST_F(ZombieDamageTest, SlowsDuringAStunWaitForItsEndAndTheStrongestWins) {
    z->Stun(1.0f);
    const float stunAt = Now();
    EXPECT_FLOAT_EQ(z->speed, 0.0f);
    EXPECT_FALSE(z->animator->enabled());
    EXPECT_TRUE(z->FrozenSprite->activeSelf());
    EXPECT_TRUE(z->gameObject().GetComponent<RigidBody>()->freezeRotation);
    z->Slow(3.0f, 0.3f);
    // Replaces the queued 0.3 as the stronger slow. Strength decides, not length: the 9 s slow
    // after it loses despite lasting longer.
    z->Slow(4.0f, 0.6f);
    z->Slow(9.0f, 0.5f);  // weaker than the queued one
    EXPECT_TRUE(z->queuedSlow);
    EXPECT_FLOAT_EQ(z->speed, 0.0f);
    StepUntil(stunAt + 0.5f);
    z->Stun(1.0f);  // renewed: ends 1 s after the last stun
    const float renewed = Now();
    StepUntil(renewed + 0.98f);
    EXPECT_TRUE(z->stunned);
    StepUntil(renewed + 1.03f);
    EXPECT_FALSE(z->stunned);
    EXPECT_TRUE(z->animator->enabled());
    EXPECT_EQ(z->animator->currentStateName(), "Caminando");
    EXPECT_FALSE(z->FrozenAura->activeSelf());
    EXPECT_FALSE(z->gameObject().GetComponent<RigidBody>()->freezeRotation);
    EXPECT_FALSE(z->queuedSlow);
    EXPECT_FLOAT_EQ(z->queuedSlowAmount, 0.0f);
    EXPECT_TRUE(z->slowed);
    EXPECT_NEAR(z->speed, 0.8f, 1e-5f);  // 0.4 x base, for the full 4 s from now
    // The slow starts on the tick that ends the stun, which may be one before this check; the
    // tolerance is just over one 0.02 s tick.
    EXPECT_NEAR(z->timeToDeslow, Now() + 4.0f, 0.021f);
}

TEST_F(ZombieDamageTest, PoisonTicksEveryTenthOfASecondUntilDeathAndKeepsTheBarUp) {
    z->Poison(0.001f, 2);
    z->Poison(0.0005f, 3);  // weaker: the strongest and its dealer stay
    EXPECT_EQ(z->poisonedBy, 2);
    EXPECT_TRUE(z->PoisonAura->activeSelf());
    EXPECT_TRUE(z->PoisonParticles->activeSelf());
    const float start = Now();
    StepUntil(start + 1.0f);
    // 50 ticks of 1 HP gated to one per 0.1 s: 9 or 10 land in one second.
    EXPECT_GE(1000.0f - z->health, 9.0f);
    EXPECT_LE(1000.0f - z->health, 10.0f);
    // Well past the 4 s after which a burn would have ended. The bar is still up because the
    // poison's hits keep renewing its one second.
    StepUntil(start + 5.0f);
    EXPECT_TRUE(z->poisoned);
    EXPECT_TRUE(z->myHpbar.object()->activeSelf());
}

TEST_F(ZombieDamageTest, BurnsEndFourSecondsAfterTheLastContact) {
    z->Burn(0.002f, 1);
    const float first = Now();
    StepUntil(first + 2.0f);
    z->Burn(0.001f, 3);  // weaker: refreshes the 4 s only
    const float refresh = Now();
    EXPECT_EQ(z->burnedBy, 1);
    EXPECT_FLOAT_EQ(z->burnPercentage, 0.002f);
    StepUntil(refresh + 3.98f);
    EXPECT_TRUE(z->burned);
    EXPECT_TRUE(z->FireAura->activeSelf());
    // Taken just before the burn ends, so one more tick of 2 HP (0.002 of 1000) may still land.
    const float h = z->health;
    StepUntil(refresh + 4.03f);
    EXPECT_FALSE(z->burned);
    EXPECT_FALSE(z->FireParticles->activeSelf());
    StepUntil(refresh + 5.0f);
    EXPECT_NEAR(z->health, h, 2.01f);  // at most the last tick's damage
}

TEST_F(ZombieDamageTest, PoisonAndBurnOfOnePlayerShareKindFive) {
    z->Poison(0.001f, 0);
    z->Burn(0.01f, 0);  // ten times stronger, but the poison takes the gate first
    const float start = Now();
    StepUntil(start + 1.0f);
    const float samePlayer = 1000.0f - z->health;
    // Ten accepted ticks of 1 HP at most. If the burn's 10 HP ticks got through the shared gate,
    // the loss would be far larger.
    EXPECT_LE(samePlayer, 10.0f);

    // Different players' ticks do not interfere.
    Zombie& other = MakeZombie({5, 0, 0}, 1000.0f);
    tw.StepPhysicsTicks(1);
    other.Poison(0.001f, 0);
    other.Burn(0.01f, 1);
    const float start2 = Now();
    StepUntil(start2 + 1.0f);
    // Nine burn ticks of 10 HP reach 90 on their own, which is possible only if the other dealer's
    // poison does not close the burn's gate.
    EXPECT_GE(1000.0f - other.health, 90.0f);
}

TEST_F(ZombieDamageTest, DamageOverTimeCanKillAndReportsItsDealer) {
    spawner->cantPlayers = 4;
    spawner->cantZombies = 1;
    // Only current health drops; burn ticks still take 0.002 of the full 1000. Health goes 5, 3,
    // 1, -1, so the third accepted tick kills, well within the second stepped below.
    z->health = 5.0f;
    z->Burn(0.002f, 3);  // 2 HP per accepted tick
    StepUntil(Now() + 1.0f);
    EXPECT_FALSE(z->gameObject().activeSelf());
    EXPECT_EQ(z->killedBy, 3);
    EXPECT_EQ(spawner->kills[3], 1);
    EXPECT_EQ(spawner->cantZombies, 0);
}

}  // namespace
}  // namespace lf::testing
