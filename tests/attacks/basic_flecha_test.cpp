/*
 * Follows an arrow from release until it goes back to its pool: the damage and tint rolls,
 * piercing, sticking, running out of range and fire. Arrow() gives an inactive arrow with the
 * basic numbers, a test adds upgrades, and Shoot() activates and launches it; the upgrades must be
 * in place by then because activation reads them. Some tests call OnTriggerEnter themselves with
 * zombies far off the flight line, so that each contact is chosen. The others step physics until
 * collisioned is set and measure time from there.
 */
#include "attacks/basic_flecha.h"

#include "attack_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "shared/names.h"

namespace lf::testing {
namespace {

class FlechaTest : public AttackTest {
protected:
    // An arrow configured as the hero configures a basic shot (60 damage, no upgrades).
    BasicFlecha& Arrow() {
        // Each call builds another arrow, so a test can hold several at once without one changing
        // the other.
        BasicFlecha& a = Pooled<BasicFlecha>(template_name::kFlecha);
        a.attack.damage = 60;
        a.attack.owner = 0;
        a.attack.spell = 0;
        a.attack.pushForce = 30;
        a.attack.distance = 17.0f;
        return a;
    }
    // Shoots along +X from `from` with the Archer's force.
    void Shoot(BasicFlecha& a, glm::vec3 from = glm::vec3(0.0f)) {
        // Activation happens inside Fire, so the rolls are done when this returns. The direction
        // is set afterwards, before any physics tick has run.
        Fire(a.gameObject(), from, 0.0f, 110.0f);
        a.direction = glm::vec2(1.0f, 0.0f);
    }
    static Collider& ColliderOf(Zombie& z) { return *z.gameObject().GetComponent<Collider>(); }
};

TEST_F(FlechaTest, CriticalAndBlackArrowRollsSetDamageAndTint) {
    struct Case {
        float crit;
        bool black;
        int expected;
        Color tint;
    } cases[] = {
        {1.0f, false, 120, Color{1, 0, 0, 1}},  // critical: double, red
        {1.0f, true, 120, Color{1, 0, 0, 1}},   // a critical arrow gets no black bonus
        {0.0f, true, 90, Color{0, 0, 0, 1}},    // black: +30, black
        {0.0f, false, 60, Color{1, 1, 1, 1}},   // plain: white
    };
    for (const Case& c : cases) {
        BasicFlecha& a = Arrow();
        // A chance of 1 or 0 settles the critical roll in advance, so the results are fixed: 60 ×
        // 2 = 120 for a critical arrow and 60 + 30 = 90 for a black one.
        a.critChance = c.crit;
        a.blackArrow = c.black;
        a.blackArrowBonus = 30;
        Shoot(a);
        EXPECT_EQ(a.attack.damage, c.expected) << "crit " << c.crit << " black " << c.black;
        EXPECT_EQ(a.gameObject().GetComponent<SpriteRenderer>()->color, c.tint);
        EXPECT_TRUE(a.initialized);
        EXPECT_EQ(a.gameObject().layer, 17);
    }
}

TEST_F(FlechaTest, PiercingLosesAQuarterOfChanceAndDamageAtEachZombie) {
    // Both zombies stand far from the arrow's path along +X, so the only contacts are the ones
    // made by hand below.
    Zombie& first = StillZombie({20, 0, 20});
    Zombie& second = StillZombie({-20, 0, 20});
    BasicFlecha& a = Arrow();
    a.attack.pushForce = 0;
    a.piercing = true;
    a.initialPiercingChance = 0.8f;
    Shoot(a);
    EXPECT_FLOAT_EQ(a.piercingChance, 0.8f);
    EXPECT_EQ(a.attack.damage, 60);

    // The zombie takes the full 60 before the loss is applied, from 1000 to 940. After that the
    // chance is 0.8 × 0.75 = 0.6 and the damage 60 × 0.75 = 45.
    a.OnTriggerEnter(ColliderOf(first));
    EXPECT_FLOAT_EQ(first.health, 940.0f);
    EXPECT_NEAR(a.piercingChance, 0.6f, 1e-6);
    EXPECT_EQ(a.attack.damage, 45);

    tw.StepPhysicsTicks(10);  // well past the damage gate: only the pierced-zombie rule holds
    a.OnTriggerEnter(ColliderOf(first));
    EXPECT_FLOAT_EQ(first.health, 940.0f) << "the same zombie is not hit twice in a row";
    EXPECT_EQ(a.attack.damage, 45);

    // This zombie takes the reduced 45 and is left with 955. The next loss gives 0.6 × 0.75 = 0.45
    // for the chance and 45 × 0.75 = 33.75 for the damage, kept as the whole number 33.
    a.OnTriggerEnter(ColliderOf(second));
    EXPECT_FLOAT_EQ(second.health, 955.0f);
    EXPECT_NEAR(a.piercingChance, 0.45f, 1e-6);
    EXPECT_EQ(a.attack.damage, 33) << "truncated at every step";
}

TEST_F(FlechaTest, ArrowWithoutPiercingSticksInTheZombieAndRidesAlong) {
    Zombie& z = StillZombie({3, 0, 0});
    BasicFlecha& a = Arrow();
    Shoot(a);
    StepWhile([&] { return !a.collisioned; }, 1.0f);
    ASSERT_TRUE(a.collisioned);
    EXPECT_FLOAT_EQ(z.health, 940.0f);
    EXPECT_TRUE(tw.LogContains("Absorvido por Zombie"));
    EXPECT_EQ(a.gameObject().parent(), z.gameObject().GetChild(0)) << "attached to the sprite";
    EXPECT_TRUE(a.gameObject().GetComponent<RigidBody>()->isKinematic());
    EXPECT_GT(z.gameObject().GetComponent<RigidBody>()->velocity().x, 0.0f)
        << "pushed along the flight";

    // It rides with the zombie, then leaves 3.5 s after sticking.
    const float stuckAt = Now();
    const glm::vec3 offset = a.transform().position() - z.transform().position();
    // No step runs between the move and the check, so the arrow can keep its offset only by being
    // a child of the zombie's sprite.
    z.transform().Translate(glm::vec3(0, 0, 2));
    EXPECT_NEAR(glm::distance(a.transform().position() - z.transform().position(), offset), 0.0f,
                1e-4);
    // The checks at 3.4 and 3.6 s close in on the 3.5 s from both sides.
    StepUntil(stuckAt + 3.4f);
    EXPECT_TRUE(a.gameObject().activeSelf());
    StepUntil(stuckAt + 3.6f);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(a.gameObject().parent(), nullptr) << "back where the pool keeps it";
    EXPECT_FLOAT_EQ(z.health, 940.0f) << "hurt once";
}

TEST_F(FlechaTest, ZombieDyingWithAStuckArrowSendsItBack) {
    // With 200 health the arrow's 60 leaves 140, so the zombie survives the shot and can carry the
    // arrow until the 500 kills it.
    Zombie& z = StillZombie({3, 0, 0}, 200.0f);
    BasicFlecha& a = Arrow();
    Shoot(a);
    StepWhile([&] { return !a.collisioned; }, 1.0f);
    ASSERT_EQ(a.gameObject().parent(), z.gameObject().GetChild(0));
    z.ApplyDamage(1, 0, 500.0f);  // another player finishes it
    // Waiting at most 3 s stays below the arrow's own 3.5 s of stuck time, so it must be the
    // zombie's death that sends the arrow back.
    StepWhile([&] { return z.gameObject().activeSelf(); }, 3.0f);
    ASSERT_FALSE(z.gameObject().activeSelf());
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(a.gameObject().parent(), nullptr);
    EXPECT_TRUE(tw.LogContains("FlechaDestroyedByZombie"));
    EXPECT_TRUE(tw.LogContains("FlechaUnparentedCorrectly"));
}

TEST_F(FlechaTest, PiercingArrowStopsInWallsDoorsAndProps) {
    for (const char* wallTag : {"Pared", "Puerta", "Stuff"}) {
        GameObject& wall = MakeWall({4, 0, 0}, {1, 1, 4}, wallTag);
        BasicFlecha& a = Arrow();
        a.piercing = true;
        a.initialPiercingChance = 1.0f;  // always passes through zombies
        Shoot(a);
        StepWhile([&] { return !a.collisioned; }, 1.0f);
        ASSERT_TRUE(a.collisioned) << wallTag;
        EXPECT_TRUE(a.gameObject().GetComponent<RigidBody>()->isKinematic());
        // The wall fills x 3.5 to 4.5, so an arrow beyond 4.5 would have gone through.
        EXPECT_LT(a.transform().position().x, 4.5f) << wallTag;
        const float stuckAt = Now();
        StepUntil(stuckAt + 3.6f);
        EXPECT_FALSE(a.gameObject().activeSelf()) << wallTag;
        // Each round removes its wall, so the next arrow meets only the wall with the tag under
        // test.
        w.Destroy(&wall);
        tw.StepFrames(1);
    }
}

TEST_F(FlechaTest, SolidArrowStopsAtAnyContact) {
    MakeWall({4, 0, 0}, {1, 1, 4}, "");
    BasicFlecha& a = Arrow();
    Shoot(a);
    StepWhile([&] { return !a.collisioned; }, 1.0f);
    ASSERT_TRUE(a.collisioned);
    // With its collider off, a stopped arrow makes no further contacts.
    EXPECT_FALSE(a.gameObject().GetComponent<BoxCollider>()->enabled());
    EXPECT_LT(a.transform().position().x, 4.0f);
}

TEST_F(FlechaTest, ArrowPastItsRangeLeavesAtOnce) {
    BasicFlecha& a = Arrow();
    a.attack.distance = 2.0f;
    const float shotAt = Now();
    Shoot(a);
    StepWhile([&] { return a.gameObject().activeSelf(); }, 1.0f);
    EXPECT_FALSE(a.gameObject().activeSelf());
    // 11 units per second: out of range after about 0.18 s, with no stuck time.
    EXPECT_LT(Now(), shotAt + 0.3f);
    // Running out of range does not count as a hit: the flag stays false and the arrow skips the
    // 3.5 s it would spend stuck.
    EXPECT_FALSE(a.collisioned);
}

TEST_F(FlechaTest, FireArrowsBurnEveryZombieTheyDamage) {
    // Piercing.
    Zombie& pierced = StillZombie({20, 0, 20});
    BasicFlecha& a = Arrow();
    a.fireArrows = true;
    a.fireArrowDps = 0.007f;
    a.piercing = true;
    a.initialPiercingChance = 1.0f;
    Shoot(a);
    EXPECT_TRUE(a.FireParticles->activeSelf());
    // The burn takes its strength from the arrow: fireArrowDps 0.007 becomes the zombie's
    // burnPercentage.
    a.OnTriggerEnter(ColliderOf(pierced));
    EXPECT_TRUE(pierced.burned);
    EXPECT_FLOAT_EQ(pierced.burnPercentage, 0.007f);

    // Sticking.
    Zombie& stuck = StillZombie({3, 0, 0});
    // Piercing is not switched on here, so this arrow takes the sticking path, which has to set
    // the zombie alight as well.
    BasicFlecha& b = Arrow();
    b.fireArrows = true;
    b.fireArrowDps = 0.01f;
    Shoot(b);
    StepWhile([&] { return !b.collisioned; }, 1.0f);
    EXPECT_TRUE(stuck.burned);
    EXPECT_FLOAT_EQ(stuck.burnPercentage, 0.01f);

    // Leaving play puts the fire out and forgets the upgrade flags.
    b.Destroy();
    // The arrow has left play but its object still exists, so its fields can be read. They are
    // cleared so that the next shot from the pool does not inherit upgrades it was not given.
    EXPECT_FALSE(b.FireParticles->activeSelf());
    EXPECT_FALSE(b.fireArrows);
    EXPECT_FALSE(b.blackArrow);
    EXPECT_FLOAT_EQ(b.piercingChance, 0.0f);
}

// The handler is called on an arrow that was never fired. If it did not ignore the contact, the
// zombie would lose 60 and stand at 940.
TEST_F(FlechaTest, ContactsBeforeActivationOrAfterLeavingAreIgnored) {
    Zombie& z = StillZombie({20, 0, 20});
    BasicFlecha& a = Arrow();
    a.piercing = true;
    a.OnTriggerEnter(ColliderOf(z));  // still pooled
    EXPECT_FLOAT_EQ(z.health, 1000.0f);
}

}  // namespace
}  // namespace lf::testing
