/*
 * Takes the bolt, the fire spell, the poison cloud and the freeze from casting to their return to
 * the pool. A test sets up an inactive spell, and Fire() activates it; all but the freeze are also
 * launched along +X. Physics is then stepped until a flag such as collisioned, exploded or
 * poisoned changes, and later times are measured from that moment. Results are read from the
 * script's flags, the animator's state and the zombie's health, speed and effects. A fire spell
 * resets its settings on leaving play, so they must be given again before another cast.
 */
#include "attack_fixture.h"
#include "attacks/basic_proyectile.h"
#include "attacks/freeze_script.h"
#include "attacks/poison_mago_script.h"
#include "attacks/spell_script.h"
#include "lights/light2d.h"
#include "platform/render/sprite_renderer.h"
#include "shared/names.h"

namespace lf::testing {
namespace {

// The helpers only configure; nothing runs until Fire(). That leaves a test free to change a
// range, duration or slow before activation.
class MageSpellTest : public AttackTest {
protected:
    BasicProyectile& Bolt() {
        BasicProyectile& b = Pooled<BasicProyectile>(template_name::kMageBolt);
        b.attack.damage = 50;
        b.attack.owner = 0;
        b.attack.spell = 0;
        b.attack.pushForce = 15;
        b.attack.distance = 8.0f;
        return b;
    }

    // The fire spell as the Mage's first pick sets it.
    SpellScript& FireSpell(float range = 9.0f) {
        SpellScript& s = Pooled<SpellScript>(template_name::kMageFireSpell);
        s.attack.damage = 60;
        s.AOEDamage = 0.007f;
        s.attack.owner = 0;
        s.attack.spell = 1;
        s.attack.pushForce = 10;
        // The range is a parameter because it decides how the flight ends: a short one bursts in
        // mid-air, a long one lets the spell reach a zombie first.
        s.attack.distance = range;
        s.duration = 6.0f;
        s.slowDuration = 2.5f;
        s.slowAmount = 0.3f;
        return s;
    }

    FreezeScript& Freeze() {
        // The freeze gets no range, and the tests fire it without force: it works where it is
        // cast.
        FreezeScript& f = Pooled<FreezeScript>(template_name::kMageFreeze);
        f.attack.damage = 100;
        f.attack.owner = 0;
        f.attack.spell = 2;
        f.attack.pushForce = 30;
        f.StunDuration = 3.0f;
        return f;
    }
};

TEST_F(MageSpellTest, BoltOnAWallStopsAndReturnsWithoutHurting) {
    // Stands 6 units to the side of the flight line, so it would lose health only if the impact on
    // the wall hurt its surroundings.
    Zombie& bystander = StillZombie({0, 0, 6});
    MakeWall({3, 0, 0}, {1, 1, 4});
    BasicProyectile& b = Bolt();
    Fire(b.gameObject(), {0, 0, 0}, 0.0f, 70.0f);
    EXPECT_TRUE(InState(b.gameObject(), "BasicAttackAnimation"));
    StepWhile([&] { return !b.collisioned; }, 2.0f);
    ASSERT_TRUE(b.collisioned);
    const float hitAt = Now();
    EXPECT_TRUE(InState(b.gameObject(), "BasicCollision"));
    EXPECT_TRUE(b.gameObject().GetComponent<RigidBody>()->isKinematic());
    // The bolt stays for its collision animation: still there 0.16 s after the hit, gone by 0.22
    // s.
    StepUntil(hitAt + 0.16f);
    EXPECT_TRUE(b.gameObject().activeSelf());
    StepUntil(hitAt + 0.22f);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bystander.health, 1000.0f);
    EXPECT_FALSE(b.gameObject().GetComponent<RigidBody>()->isKinematic()) << "ready for reuse";
}

TEST_F(MageSpellTest, BoltHurtsAndPushesTheFirstZombieOnly) {
    Zombie& first = StillZombie({2, 0, 0});
    // On the same line and 1.2 units further on, this zombie would be hit too if the bolt did not
    // stop at the first.
    Zombie& behind = StillZombie({3.2f, 0, 0});
    BasicProyectile& b = Bolt();
    Fire(b.gameObject(), {0, 0, 0}, 0.0f, 70.0f);
    StepWhile([&] { return !b.collisioned; }, 2.0f);
    ASSERT_TRUE(b.collisioned);
    EXPECT_FLOAT_EQ(first.health, 950.0f);
    EXPECT_FLOAT_EQ(behind.health, 1000.0f);
    EXPECT_GT(first.gameObject().GetComponent<RigidBody>()->velocity().x, 0.0f)
        << "pushed away from the bolt";
}

TEST_F(MageSpellTest, ABoltWithStarlightSlowsTheZombieItHitsAndAPlainOneDoesNot) {
    for (float slow : {0.3f, 0.0f}) {
        SCOPED_TRACE(slow);
        Zombie& z = StillZombie({2, 0, 0});
        BasicProyectile& b = Bolt();
        b.slowAmount = slow;
        b.slowDuration = 2.0f;
        Fire(b.gameObject(), {0, 0, 0}, 0.0f, 70.0f);
        StepWhile([&] { return !b.collisioned; }, 2.0f);
        ASSERT_TRUE(b.collisioned);
        EXPECT_FLOAT_EQ(z.health, 950.0f);
        // A slow of 0.3 leaves 0.7 of the initial speed; a slow of 0 leaves all of it and must not
        // set the slowed flag either.
        EXPECT_FLOAT_EQ(z.speed, (1.0f - slow) * z.initialSpeed);
        EXPECT_EQ(z.slowed, slow > 0.0f);
        if (slow > 0.0f) {
            EXPECT_NEAR(z.timeToDeslow - Now(), 2.0f, 0.05f);
        }
        // The slowed zombie is removed so that the next round's bolt meets only a new one at full
        // speed and health.
        w.Destroy(&z.gameObject());
        tw.StepSeconds(0.3);  // the bolt back in its pool
    }
}

TEST_F(MageSpellTest, BoltPastItsRangeFadesOut) {
    BasicProyectile& b = Bolt();
    b.attack.distance = 1.0f;
    Fire(b.gameObject(), {0, 0, 0}, 0.0f, 70.0f);
    // A bolt sets collisioned at the end of its range as well as on a hit. The animator state
    // tells the two apart: BasicDisappear here, BasicCollision against a wall.
    StepWhile([&] { return !b.collisioned; }, 2.0f);
    ASSERT_TRUE(b.collisioned);
    EXPECT_TRUE(InState(b.gameObject(), "BasicDisappear"));
    const float stopped = Now();
    // Fading out takes a little longer than the collision animation: the bolt is still there after
    // 0.2 s and gone by 0.26 s.
    StepUntil(stopped + 0.2f);
    EXPECT_TRUE(b.gameObject().activeSelf());
    StepUntil(stopped + 0.26f);
    EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST_F(MageSpellTest, FireSpellFlyingItsRangeExplodesInMidAir) {
    SpellScript& s = FireSpell(3.0f);
    Fire(s.gameObject(), {0, 0, 0}, 0.0f, 75.0f);
    EXPECT_TRUE(InState(s.gameObject(), "Viajando"));
    StepWhile([&] { return !s.exploded; }, 3.0f);
    ASSERT_TRUE(s.exploded);
    EXPECT_TRUE(tw.LogContains("Exploto por distancia"));
    const float explodedAt = Now();
    const glm::vec3 where = s.transform().position();
    // As a trigger the burning area lets zombies walk in instead of blocking them, and with
    // pushForce at 0 it does not shove them out again.
    EXPECT_TRUE(s.gameObject().GetComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(s.attack.pushForce, 0);

    tw.StepPhysicsTicks(20);
    EXPECT_NEAR(glm::distance(s.transform().position(), where), 0.0f, 1e-4) << "the area stays";
    EXPECT_TRUE(InState(s.gameObject(), "Explotado"));

    // The 6 s duration has just passed: the spell is done but still playing its last animation. It
    // leaves play within the next 0.3 s.
    StepUntil(explodedAt + 6.01f);
    EXPECT_TRUE(s.done);
    EXPECT_TRUE(InState(s.gameObject(), "Desaparece"));
    StepUntil(explodedAt + 6.3f);
    EXPECT_FALSE(s.gameObject().activeSelf());
}

TEST_F(MageSpellTest, FireSpellOnAZombieHitsItThenTheAreaBurnsEveryoneInside) {
    Zombie& target = StillZombie({2.5f, 0, 0});
    // Placed 1.2 units to the side, out of the way of the direct hit but near enough to be held in
    // the area afterwards.
    Zombie& neighbour = StillZombie({2.5f, 0, 1.2f});
    SpellScript& s = FireSpell();
    Fire(s.gameObject(), {0, 0, 0}, 0.0f, 75.0f);
    StepWhile([&] { return !s.exploded; }, 2.0f);
    ASSERT_TRUE(s.exploded);
    EXPECT_TRUE(tw.LogContains("Explota en Zombie"));
    EXPECT_TRUE(tw.LogContains("Exploto por choque"));
    EXPECT_FLOAT_EQ(target.health, 940.0f) << "direct hit on that zombie only";
    EXPECT_FLOAT_EQ(neighbour.health, 1000.0f);

    // Keep them in the area (the direct push and the fire would move them).
    const glm::vec3 centre = s.transform().position();
    const float start = Now();
    // Both zombies are put back before every tick, so they stay in contact for the whole second
    // and their losses can be compared.
    while (Now() < start + 1.0f) {
        target.transform().SetPosition(centre + glm::vec3(0.5f, 0, 0));
        neighbour.transform().SetPosition(centre + glm::vec3(0, 0, 0.8f));
        tw.StepPhysicsTicks(1);
    }
    // 2.1 damage (0.007 × 300) at most every 0.1 s, plus the burn ticks of 0.7% per 0.1 s.
    for (Zombie* z : {&target, &neighbour}) {
        EXPECT_TRUE(z->burned);
        EXPECT_FLOAT_EQ(z->burnPercentage, 0.007f);
        EXPECT_TRUE(z->slowed);
        EXPECT_LT(z->speed, z->initialSpeed);
    }
    // The neighbour took no direct hit, so its loss is the area and the burn alone. One second at
    // a hit per 0.1 s gives about ten hits; 9 and 11 allow for one more or less at the ends. The
    // bounds come to 18.9 and 23.1 + 77 = 100.1.
    const float lost = 1000.0f - neighbour.health;
    EXPECT_GT(lost, 9 * 2.1f);
    EXPECT_LT(lost, 11 * 2.1f + 11 * 7.0f);
    EXPECT_FLOAT_EQ(target.health, 940.0f - lost) << "no second direct hit, no push";
}

TEST_F(MageSpellTest, PoisonCloudPoisonsSlowsAndShovesAlongItsPath) {
    Zombie& z = StillZombie({3, 0, 0});
    PoisonMagoScript& p = Pooled<PoisonMagoScript>(template_name::kMagePoisonCloud);
    p.PoisonPercentage = 0.00375f;
    p.attack.owner = 0;
    p.attack.pushForce = 30;
    p.slowDuration = 4.0f;
    p.slowAmount = 0.5f;
    p.attack.distance = 20.0f;
    Fire(p.gameObject(), {0, 0, 0}, 0.0f, 50.0f);
    // Waits on the zombie's flag because the cloud does not stop at a contact.
    StepWhile([&] { return !z.poisoned; }, 2.0f);
    ASSERT_TRUE(z.poisoned);
    EXPECT_FLOAT_EQ(z.poisonPercentage, 0.00375f);
    EXPECT_TRUE(z.slowed);
    EXPECT_FLOAT_EQ(z.speed, 0.5f * z.initialSpeed);
    EXPECT_GT(z.gameObject().GetComponent<RigidBody>()->velocity().x, 0.0f)
        << "pushed along the cloud's travel";
    EXPECT_TRUE(p.gameObject().GetComponent<Collider>()->isTrigger()) << "it flies through";

    // The cloud drifts on and leaves once out of range; the poison stays.
    StepWhile([&] { return p.gameObject().activeSelf(); }, 8.0f);
    EXPECT_FALSE(p.gameObject().activeSelf());
    // The object keeps its last position after leaving play, which shows that it went the full 20
    // units and was not ended by the zombie.
    EXPECT_GT(glm::distance(p.transform().position(), glm::vec3(0.0f)), 20.0f);
    EXPECT_TRUE(z.poisoned);
}

TEST_F(MageSpellTest, FreezeLandsTwoHitsThenTheQueuedSlowFollowsTheStun) {
    Zombie& z = StillZombie({0.5f, 0, 0});
    FreezeScript& f = Freeze();
    Fire(f.gameObject(), {0, 0, 0}, 0.0f);
    EXPECT_TRUE(InState(f.gameObject(), "FreezeExpand"));
    const float castAt = Now();
    // Hold the zombie inside for the whole active second.
    while (Now() < castAt + 1.1f) {
        // Repeated before each tick, since the freeze's push would otherwise carry the zombie out
        // before the second hit.
        z.transform().SetPosition(glm::vec3(0.5f, 0, 0));
        tw.StepPhysicsTicks(1);
    }
    // Each hit takes 100, and the 0.5 s gate lets two through in the active second: 1000 - 2 × 100
    // = 800.
    EXPECT_FLOAT_EQ(z.health, 800.0f) << "2 hits through the 0.5 s gate";
    EXPECT_TRUE(z.stunned);
    EXPECT_TRUE(z.queuedSlow);
    EXPECT_FLOAT_EQ(z.queuedSlowAmount, 0.8f);
    // In this phase the object is still active for its remaining effects, but its collider, sprite
    // and light are off, so it can neither hit nor be seen as a freeze.
    EXPECT_TRUE(f.onlyEffects);
    EXPECT_FALSE(f.gameObject().GetComponent<Collider>()->enabled());
    EXPECT_FALSE(f.gameObject().GetComponent<SpriteRenderer>()->enabled());
    EXPECT_FALSE(f.gameObject().GetComponentInChildren<Light2D>(true)->LightEnabled());

    // The stun ends StunDuration after the last contact, then the slow crawls for as long again.
    StepUntil(castAt + 1.0f + 3.1f);
    EXPECT_FALSE(z.stunned);
    EXPECT_TRUE(z.slowed);
    EXPECT_NEAR(z.speed, 0.2f * z.initialSpeed, 1e-5);

    // Effects only for 1.1 s, then back to the pool with everything switched on again.
    EXPECT_FALSE(f.gameObject().activeSelf());
    EXPECT_TRUE(f.gameObject().GetComponent<Collider>()->enabled());
    EXPECT_TRUE(f.gameObject().GetComponent<SpriteRenderer>()->enabled());
    // The light is checked after a new cast, since activation has to bring it back on. The spot is
    // far from the zombie used above.
    Fire(f.gameObject(), {20, 0, 20}, 0.0f);
    EXPECT_TRUE(f.gameObject().GetComponentInChildren<Light2D>(true)->LightEnabled());
}

TEST_F(MageSpellTest, PooledSpellsComeBackLikeNew) {
    // A fire spell through a whole life, then cast again.
    SpellScript& s = FireSpell(1.0f);
    s.duration = 0.5f;
    Fire(s.gameObject(), {0, 0, 0}, 0.0f, 75.0f);
    StepWhile([&] { return s.gameObject().activeSelf(); }, 3.0f);
    ASSERT_FALSE(s.gameObject().activeSelf());
    BoxCollider& box = *s.gameObject().GetComponent<BoxCollider>();
    // The burst changes the collider, so its flight size, solid state and enabled flag must all be
    // restored, or the next cast would fly as a burning area.
    EXPECT_EQ(box.size, glm::vec3(1.65f, 1.65f, 1.0f));
    EXPECT_FALSE(box.isTrigger());
    EXPECT_TRUE(box.enabled());
    EXPECT_FLOAT_EQ(s.attack.distance, 1000.0f);
    EXPECT_FALSE(s.exploded || s.done || s.spawned);

    // The range went back to 1000 on leaving play, so the second cast needs its own numbers again.
    s.attack.damage = 60;
    s.attack.distance = 2.0f;
    s.attack.pushForce = 10;
    Fire(s.gameObject(), {10, 0, 10}, 0.0f, 75.0f);
    EXPECT_TRUE(InState(s.gameObject(), "Viajando"));
    // An exploded flag left over from the first life would show within these two ticks, long
    // before the 2 units are flown.
    tw.StepPhysicsTicks(2);
    EXPECT_FALSE(s.exploded);
    StepWhile([&] { return !s.exploded; }, 2.0f);
    EXPECT_TRUE(s.exploded);

    // A freeze cast twice behaves the same both times.
    FreezeScript& f = Freeze();
    for (int cast = 0; cast < 2; ++cast) {
        // Each cast gets a fresh zombie, at x 20 and then 30, so health and stun from the first
        // cast cannot affect the second.
        Zombie& z = StillZombie({20.0f + cast * 10.0f, 0, 0});
        Fire(f.gameObject(), z.transform().position(), 0.0f);
        const float castAt = Now();
        tw.StepPhysicsTicks(3);
        EXPECT_TRUE(z.stunned) << "cast " << cast;
        // Three ticks are well inside the 0.5 s gate, so exactly one hit of 100 has landed.
        EXPECT_FLOAT_EQ(z.health, 900.0f) << "cast " << cast;
        // One active second and 1.1 s of effects make 2.1 s; the extra 0.1 s is margin.
        StepUntil(castAt + 2.2f);
        EXPECT_FALSE(f.gameObject().activeSelf()) << "cast " << cast;
    }
}

}  // namespace
}  // namespace lf::testing
