// Zombie activation, pursuit, strikes, time-out and leaving play.

#include <array>

#include "attacks/basic_flecha.h"
#include "game/attack_templates.h"
#include "lights/light2d.h"
#include "lights/light_registry.h"
#include "shared/names.h"
#include "zombie_fixture.h"

namespace lf::testing {
namespace {

// One contact of `zombie` touching `hero`, as the physics step reports it to the zombie.
struct Touch {
    ContactPoint point{};
    Collision collision{};
    Touch(Zombie& zombie, Movement& hero) {
        point.thisCollider = zombie.gameObject().GetComponent<Collider>();
        point.otherCollider = hero.gameObject().GetComponent<Collider>();
        collision.collider = point.otherCollider;
        collision.gameObject = &hero.gameObject();
        collision.contacts = std::span<const ContactPoint>(&point, 1);
    }
};

TEST_F(ZombieTest, ActivationTakesStatsAndTheNearestHeroKeepingTheEarlierOnTies) {
    Movement& a = MakeHero({3, 0, 0}, "A");
    Movement& b = MakeHero({-3, 0, 0}, "B");
    MakeHero({0, 0, 5}, "C");
    Zombie& z = MakeZombie({0, 0, 0}, 91.0f);
    EXPECT_TRUE(z.spawned);
    EXPECT_FALSE(z.dieing);
    EXPECT_FLOAT_EQ(z.maxHealth, 91.0f);
    EXPECT_FLOAT_EQ(z.initialSpeed, 2.0f);
    EXPECT_EQ(z.players.size(), 3u);
    EXPECT_TRUE(z.ObjectiveFound);
    EXPECT_EQ(z.player.get(), &a.gameObject());  // A and B tie: the earlier one
    EXPECT_FLOAT_EQ(z.distance, 3.0f);
    EXPECT_NE(&b, nullptr);
    EXPECT_FALSE(z.myHpbar.object()->activeSelf());
    EXPECT_EQ(z.myHpbar.object()->parent(), canvas);
    EXPECT_EQ(z.animator->currentStateName(), "ZombieSpawn");
    EXPECT_FLOAT_EQ(z.timeToDie, Now() + 90.0f);
    const std::string& look = z.sprite->GetComponent<SpriteRenderer>()->sprite;
    EXPECT_TRUE(look == "zombie_1" || look == "zombie_2" || look == "zombie_3" || look == "zombie_4");
}

TEST_F(ZombieTest, LooksAreDrawnFromAllFour) {
    Zombie& z = MakeZombie({0, 0, 0});
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        z.gameObject().SetActive(false);
        z.gameObject().SetActive(true);
        seen.insert(z.sprite->GetComponent<SpriteRenderer>()->sprite);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ZombieTest, HeroesArrivingLaterAreNotTargetedAndRemovedOnesAreSkipped) {
    Movement& far = MakeHero({10, 0, 0}, "Far");
    Movement& near = MakeHero({4, 0, 0}, "Near");
    Zombie& z = MakeZombie({0, 0, 0});
    MakeHero({1, 0, 0}, "Late");
    tw.StepPhysicsTicks(1);
    EXPECT_EQ(z.player.get(), &near.gameObject());
    // The target leaves the scene: the zombie goes after the remaining hero at once.
    w.Destroy(&near.gameObject());
    tw.StepPhysicsTicks(2);
    EXPECT_EQ(z.player.get(), &far.gameObject());
    EXPECT_EQ(z.navi->destination(), far.transform().position());
    // Re-targeting later still ignores the late hero and the removed one.
    StepUntil(6.0f);
    EXPECT_EQ(z.player.get(), &far.gameObject());
    w.Destroy(&far.gameObject());
    tw.StepPhysicsTicks(2);
    EXPECT_FALSE(z.ObjectiveFound);
    EXPECT_TRUE(z.navi->isStopped);
}

TEST_F(ZombieTest, CreepsForOneSecondAndNeverStrikesInIt) {
    Movement& hero = MakeHero({1, 0, 0});
    Zombie& z = MakeZombie({0, 0, 0});
    z.AAdelay = 0.1f;
    tw.StepPhysicsTicks(1);
    EXPECT_FLOAT_EQ(z.navi->speed, Zombie::kSpawnCreepSpeed);
    EXPECT_TRUE(z.attackQueued);  // within reach at once
    while (Now() <= z.timeSinceSpawn + 1.0f) {
        EXPECT_FALSE(z.attacking) << Now();
        tw.StepPhysicsTicks(1);
    }
    tw.StepPhysicsTicks(1);
    EXPECT_TRUE(z.attacking);
    EXPECT_FLOAT_EQ(z.navi->speed, 2.0f);
    EXPECT_NE(&hero, nullptr);
}

TEST_F(ZombieTest, AttackTimeIsTrueForExactlyOneTickPerStrike) {
    MakeHero({1.3f, 0, 0});  // within reach, not touching
    Zombie& z = MakeZombie({0, 0, 0});
    z.AAdelay = 0.2f;
    z.AttackCd = 1.0f;
    z.AAduration = 0.3f;
    z.damageToPlayer = 0.0f;  // the hero outlives the test
    int ticksTrue = 0, strikes = 0;
    bool wasAttacking = false;
    for (int i = 0; i < 250; ++i) {  // 5 s
        tw.StepPhysicsTicks(1);
        if (z.animator->GetBool("AttackTime")) ++ticksTrue;
        if (z.attacking && !wasAttacking) ++strikes;
        wasAttacking = z.attacking;
    }
    EXPECT_GE(strikes, 3);
    EXPECT_EQ(ticksTrue, strikes);
}

TEST_F(ZombieTest, StrikesHurtTouchingHeroesOnceThroughTheirInvulnerability) {
    Movement& hero = MakeHero({1.3f, 0, 0});  // the contacts are handed over by the test
    Zombie& z1 = MakeZombie({0, 0, 0});
    Zombie& z2 = MakeZombie({2.6f, 0, 0});
    z1.damageToPlayer = z2.damageToPlayer = 25.0f;
    for (Zombie* z : {&z1, &z2}) {  // they stay put and strike only when the test says
        z->speed = 0.0f;
        z->AAdelay = 100.0f;
    }
    tw.StepPhysicsTicks(1);
    const float before = hero.vitals.health;
    // Not striking: contacts are harmless.
    Touch t1(z1, hero), t2(z2, hero);
    z1.OnCollisionStay(t1.collision);
    EXPECT_FLOAT_EQ(hero.vitals.health, before);
    // Both zombies strike in the same tick: the first hit counts, the second is absorbed.
    StepUntil(2.0f);
    z1.attacking = z2.attacking = true;
    z1.OnCollisionEnter(t1.collision);
    z2.OnCollisionStay(t2.collision);
    EXPECT_FLOAT_EQ(hero.vitals.health, before - 25.0f);
    EXPECT_TRUE(hero.stunned);
    // Thrown away from the first zombie (it stands on the hero's -X side).
    EXPECT_GT(hero.gameObject().GetComponent<RigidBody>()->velocity().x, 0.0f);
}

TEST_F(ZombieTest, AStunnedZombieIsHarmlessEvenMidStrike) {
    Movement& hero = MakeHero({1.3f, 0, 0});
    Zombie& z = MakeZombie({0, 0, 0});
    z.speed = 0.0f;
    z.AAdelay = 100.0f;
    StepUntil(2.0f);
    z.attacking = true;
    z.gameObject().SendMessage(message::kStun, 1.0f);
    EXPECT_TRUE(z.stunned);
    EXPECT_FALSE(z.attacking);
    z.attacking = true;  // even a strike flagged after the stun does nothing while frozen
    Touch t(z, hero);
    z.OnCollisionStay(t.collision);
    EXPECT_FLOAT_EQ(hero.vitals.health, 100.0f);
    // A stunned zombie queues nothing and stands still.
    z.attacking = false;
    z.attackQueued = false;
    tw.StepPhysicsTicks(5);
    EXPECT_FALSE(z.attackQueued);
    EXPECT_FLOAT_EQ(z.navi->speed, 0.0f);
}

TEST_F(ZombieTest, TimesOutAt90SecondsWithTheBarFrom80) {
    spawner->cantPlayers = 4;
    spawner->cantZombies = 1;
    Zombie& z = MakeZombie({0, 0, 0});
    const float born = Now();
    StepUntil(born + 79.9f);
    EXPECT_FALSE(z.myHpbar.object()->activeSelf());
    StepUntil(born + 80.05f);
    EXPECT_TRUE(z.myHpbar.object()->activeSelf());
    Image* life = z.myHpbar.object()->GetChild(1)->GetChild(0)->GetComponent<Image>();
    EXPECT_NEAR(life->fillAmount, 1.0f, 0.01f);
    StepUntil(born + 85.0f);
    EXPECT_NEAR(life->fillAmount, 0.5f, 0.01f);
    StepUntil(born + 89.98f);
    EXPECT_TRUE(z.gameObject().activeSelf());
    StepUntil(born + 90.03f);
    EXPECT_FALSE(z.gameObject().activeSelf());
    EXPECT_EQ(z.killedBy, kKilledByTimeOut);
    EXPECT_TRUE(tw.LogContains("TIME DEATH"));
    EXPECT_EQ(spawner->cantZombies, 0);
    EXPECT_EQ(spawner->kills[0] + spawner->kills[1] + spawner->kills[2] + spawner->kills[3], 0);
    EXPECT_FALSE(z.myHpbar.object()->activeSelf());
}

TEST_F(ZombieTest, TheFatalHitReportsItsDealer) {
    spawner->cantPlayers = 4;
    spawner->cantZombies = 1;
    StepUntil(1.0f);  // the gates compare with 0 before any hit
    Zombie& z = MakeZombie({0, 0, 0}, 50.0f);
    tw.StepPhysicsTicks(1);
    z.ApplyDamage(0, attack_kind::kBasic, 30.0f);
    z.ApplyDamage(2, attack_kind::kBasic, 30.0f);
    EXPECT_FALSE(z.gameObject().activeSelf());
    EXPECT_EQ(z.killedBy, 2);
    EXPECT_EQ(spawner->kills[2], 1);
    EXPECT_EQ(spawner->cantZombies, 0);
    // Out of play: further hits and pushes are ignored.
    const float h = z.health;
    z.ApplyDamage(1, attack_kind::kBasic, 30.0f);
    z.Push(10.0f, {1, 0}, 1, attack_kind::kBasic);
    EXPECT_FLOAT_EQ(z.health, h);
    EXPECT_EQ(spawner->kills[1], 0);
}

TEST_F(ZombieTest, ReuseFromThePoolStartsClean) {
    StepUntil(1.0f);
    Zombie& z = MakeZombie({0, 0, 0}, 100.0f);
    tw.StepPhysicsTicks(1);
    z.Poison(0.01f, 1);
    z.Burn(0.02f, 2);
    z.ApplyDamage(3, attack_kind::kBasic, 10.0f);
    z.Push(10.0f, {1, 0}, 3, attack_kind::kFreezeOrTrap);
    z.attackQueued = true;
    z.health = -1.0f;
    z.ApplyDamage(0, attack_kind::kPet, 1.0f);  // dies
    ASSERT_FALSE(z.gameObject().activeSelf());
    // The round controller writes the new round's stats and activates it again.
    z.health = 151.0f;
    z.speed = 2.38f;
    tw.StepPhysicsTicks(1);
    z.gameObject().SetActive(true);
    EXPECT_FALSE(z.poisoned);
    EXPECT_FALSE(z.burned);
    EXPECT_FLOAT_EQ(z.poisonPercentage, 0.0f);
    EXPECT_FLOAT_EQ(z.burnPercentage, 0.0f);
    EXPECT_FALSE(z.attackQueued);
    EXPECT_FLOAT_EQ(z.maxHealth, 151.0f);
    EXPECT_FLOAT_EQ(z.initialSpeed, 2.38f);
    for (const auto& row : z.lastTimehitBy)
        for (float t : row) EXPECT_EQ(t, 0.0f);
    for (const auto& row : z.lastTimePushBy)
        for (float t : row) EXPECT_EQ(t, 0.0f);
    EXPECT_FALSE(z.PoisonAura->activeSelf());
    EXPECT_FALSE(z.FireAura->activeSelf());
    EXPECT_FALSE(z.FrozenSprite->activeSelf());
    // A kind-2 push from player 3 lands at once in the new life.
    z.Push(10.0f, {1, 0}, 3, attack_kind::kFreezeOrTrap);
    EXPECT_LT(z.gameObject().GetComponent<RigidBody>()->velocity().x, 0.0f);
}

TEST_F(ZombieTest, ArrowsStuckInTheZombieLeaveAtDeathAndAtRebirth) {
    RegisterAttackTemplates(w);
    StepUntil(1.0f);
    Zombie& z = MakeZombie({0, 0, 0}, 10.0f);
    z.speed = 0.0f;
    // An arrow from the template, stuck in the zombie's sprite as a hit leaves it.
    auto stick = [&](const char* name) -> BasicFlecha& {
        GameObject* arrow = w.templates.Instantiate(template_name::kFlecha);
        arrow->name = name;
        arrow->SetParent(z.sprite.get());
        return *arrow->GetComponent<BasicFlecha>();
    };
    BasicFlecha& a = stick("A");
    BasicFlecha& b = stick("B");
    tw.StepPhysicsTicks(1);
    z.ApplyDamage(1, attack_kind::kVolleyArrow, 20.0f);  // the arrows' own touch took kind 0
    EXPECT_FALSE(z.gameObject().activeSelf());
    EXPECT_EQ(a.gameObject().parent(), nullptr);
    EXPECT_EQ(b.gameObject().parent(), nullptr);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(w.log.Count("ArrowFoundByZombieWhenItDied"), 2);

    // An arrow left attached while the zombie was pooled leaves at the next activation.
    BasicFlecha& c = stick("C");
    c.gameObject().SetActive(false);
    z.health = 10.0f;
    z.gameObject().SetActive(true);
    EXPECT_EQ(c.gameObject().parent(), nullptr);
    EXPECT_EQ(z.flecha.get(), &c.gameObject());
    EXPECT_TRUE(tw.LogContains("BornWithArrow"));
}

TEST_F(ZombieTest, SwordContactSendsZombieHitOnEntryOnly) {
    struct SwordSpy : Behaviour {
        int hits = 0;
        Ref<GameObject> last;
        bool OnMessage(std::string_view name, const MessageArg& arg) override {
            if (name != message::kZombieHit) return false;
            ++hits;
            last = std::get<Ref<GameObject>>(arg);
            return true;
        }
    };
    Zombie& z = MakeZombie({0, 0, 0});
    GameObject& sword = w.CreateObject("Sword");
    auto& spy = sword.AddComponent<SwordSpy>();
    auto& blade = sword.AddComponent<BoxCollider>();
    z.OnTriggerEnter(blade);
    EXPECT_EQ(spy.hits, 0);  // not a sword
    sword.tag = tag::kWarriorOnly;
    z.OnTriggerEnter(blade);
    z.OnTriggerStay(blade);
    EXPECT_EQ(spy.hits, 1);
    EXPECT_EQ(spy.last.get(), &z.gameObject());
}

TEST_F(ZombieTest, ZombiesInAnAimingLightTurnItsHero) {
    Movement& hero = MakeHero({0, 0, 0});
    GameObject& lightObject = w.CreateObject("AimLight", &hero.gameObject());
    auto& light = lightObject.AddComponent<Light2D>();
    Zombie& z = MakeZombie({0, 0, 5});
    MakeZombie({9, 0, 9});  // a second listener: the throttle keeps only the first turn
    light.TriggerBeamEvent(LightEventListenerType::OnEnter, &z.gameObject());
    EXPECT_NEAR(hero.transform().eulerAngles().y, 0.0f, 1e-3f);  // not an aiming light
    lightObject.tag = tag::kAutoAimTrigger;
    StepUntil(0.5f);
    light.TriggerBeamEvent(LightEventListenerType::OnStay, &z.gameObject());
    EXPECT_NEAR(hero.transform().eulerAngles().y, 270.0f, 1e-2f);  // facing +Z
    EXPECT_FLOAT_EQ(hero.abilities.timeToAutoAim, Now() + 0.4f);
    // Events about objects that are not zombies are ignored.
    hero.abilities.timeToAutoAim = 0.0f;
    GameObject& crate = w.CreateObject("Crate");
    crate.transform().SetPosition({5, 0, 0});
    light.TriggerBeamEvent(LightEventListenerType::OnStay, &crate);
    EXPECT_NEAR(hero.transform().eulerAngles().y, 270.0f, 1e-2f);
}

TEST_F(ZombieTest, AZombieTakenUpOnANewCanvasListensOnce) {
    Zombie& z = MakeZombie({0, 0, 5});
    const LightRegistry& reg = LightRegistry::Of(w);
    const size_t enter = reg.onBeamEnter.size(), stay = reg.onBeamStay.size();
    w.Destroy(canvas);
    {
        World::BuildScope build(w);
        w.CreateObject("MapCanvas").tag = tag::kMapCanvas;
    }
    tw.StepFrames(1);
    z.gameObject().SetActive(false);
    z.gameObject().SetActive(true);  // first activation again: the canvas is another
    ASSERT_EQ(z.mapCanvas.get(), w.FindWithTag(tag::kMapCanvas));
    EXPECT_EQ(reg.onBeamEnter.size(), enter);
    EXPECT_EQ(reg.onBeamStay.size(), stay);
}

TEST_F(ZombieTest, RemovalDestroysTheBarAndStopsListening) {
    Movement& hero = MakeHero({0, 0, 0});
    GameObject& lightObject = w.CreateObject("AimLight", &hero.gameObject());
    lightObject.tag = tag::kAutoAimTrigger;
    auto& light = lightObject.AddComponent<Light2D>();
    Zombie& z = MakeZombie({0, 0, 5});
    Ref<GameObject> bar = z.myHpbar.object();
    Ref<GameObject> zombie = &z.gameObject();
    tw.StepPhysicsTicks(30);
    w.Destroy(&z.gameObject());
    tw.StepFrames(1);
    EXPECT_FALSE(zombie);
    EXPECT_FALSE(bar);
    // No listener is left to call.
    GameObject& other = w.CreateObject("Other");
    other.tag = tag::kZombie;
    light.TriggerBeamEvent(LightEventListenerType::OnEnter, &other);
    EXPECT_NEAR(hero.transform().eulerAngles().y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace lf::testing
