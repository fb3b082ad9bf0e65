/*
 * Runs the trap, the sword and the pet against real zombies in simulated time and reads the
 * outcome from the zombies' and scripts' own fields. The fixtures build one attacker with known
 * numbers; the tests then step frames or physics ticks to just before and just after a limit and
 * compare. Zombies start at 1000 health, so a loss of health maps straight to a number of hits.
 * The sword and pet fixtures build on the trap's, and their settings must be in place before the
 * object first runs.
 */
#include "attack_fixture.h"
#include "attacks/pet_script.h"
#include "attacks/sword_script.h"
#include "attacks/trap_script.h"
#include "platform/animation/animation_set.h"
#include "platform/nav/path_agent.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf::testing {
namespace {

class TrapSwordPetTest : public AttackTest {
protected:
    // Takes a trap from the pool and overwrites the fields the tests depend on, since a pooled
    // object may carry values from earlier use. It does not start the trap: Fire does that, so the
    // duration must be set here first. The default of 90 s keeps expiry out of the arming test.
    TrapScript& Trap(float duration = 90.0f) {
        TrapScript& t = Pooled<TrapScript>(template_name::kTrap);
        t.attack.damage = 120;
        t.attack.owner = 0;
        t.attack.spell = 2;
        t.attack.pushForce = 3;
        t.StunDuration = 3.0f;
        t.TrapDuration = duration;
        return t;
    }
};

TEST_F(TrapSwordPetTest, TrapArmsAfterOneAndAHalfSecondsThenCatchesTheFirstZombie) {
    TrapScript& t = Trap();
    Fire(t.gameObject(), {0, 0, 0}, 0.0f);
    EXPECT_TRUE(InState(t.gameObject(), "SettingUpTrap"));
    const float setAt = Now();

    // Stands 0.2 from the trap's centre while it is still setting up. At 1.4 s it must be unhurt,
    // which shows that contact alone does nothing before arming.
    Zombie& early = StillZombie({0.2f, 0, 0});
    StepUntil(setAt + 1.4f);
    EXPECT_FLOAT_EQ(early.health, 1000.0f) << "not armed yet";
    EXPECT_FALSE(early.stunned);
    // Left in place, it would be the first zombie caught at 1.5 s and the trap would be spent
    // before the two below arrive.
    early.transform().SetPosition(glm::vec3(30, 0, 30));  // walks off before it arms
    StepUntil(setAt + 1.6f);
    EXPECT_TRUE(t.armed);

    Zombie& caught = StillZombie({0.3f, 0, 0.1f});
    Zombie& second = StillZombie({-0.3f, 0, -0.1f});
    tw.StepPhysicsTicks(2);
    // Both zombies overlap the armed trap, and the order in which physics reports them is not
    // fixed, so the one that lost health is taken as the victim: 1000 - 120 = 880. If neither was
    // hurt, the victim is the second and the 880 check fails.
    const bool firstCaught = caught.health < 1000.0f;
    Zombie& victim = firstCaught ? caught : second;
    Zombie& spared = firstCaught ? second : caught;
    EXPECT_FLOAT_EQ(victim.health, 880.0f);
    EXPECT_TRUE(victim.stunned);
    EXPECT_FLOAT_EQ(spared.health, 1000.0f) << "only the first zombie is caught";
    EXPECT_FALSE(spared.stunned);
    // One catch uses the trap up: it disarms and switches itself off, which is why the other
    // zombie stays at 1000.
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_FALSE(t.armed);
}

TEST_F(TrapSwordPetTest, TrapNobodyStepsOnWarnsFiveSecondsBeforeItVanishes) {
    TrapScript& t = Trap(8.0f);
    Fire(t.gameObject(), {0, 0, 0}, 0.0f);
    StepUntil(Now() + 1.55f);
    ASSERT_TRUE(t.armed);
    // Read shortly after arming, so the checks leave room on both sides of each limit: 2.9 and 3.1
    // around 8 - 5 = 3 s for the warning, 7.95 and 8.05 around 8 s for the end.
    const float armedAt = Now();
    // Armed for 8 s: the warning starts once fewer than 5 s are left.
    StepUntil(armedAt + 2.9f);
    EXPECT_FALSE(t.ending);
    StepUntil(armedAt + 3.1f);
    EXPECT_TRUE(t.ending);
    EXPECT_TRUE(InState(t.gameObject(), "LittleTimeTrap"));
    StepUntil(armedAt + 7.95f);
    EXPECT_TRUE(t.gameObject().activeSelf());
    StepUntil(armedAt + 8.05f);
    EXPECT_FALSE(t.gameObject().activeSelf());

    // Reused, it sets up again from the start.
    Fire(t.gameObject(), {5, 0, 5}, 0.0f);
    // The first run left the trap with its warning on; both flags must be reset by firing again,
    // or the reused trap would begin armed or already ending.
    EXPECT_FALSE(t.armed);
    EXPECT_FALSE(t.ending);
    EXPECT_TRUE(InState(t.gameObject(), "SettingUpTrap"));
}

class SwordTest : public TrapSwordPetTest {
protected:
    SwordScript* sword = nullptr;
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    void SetUp() override {
        TrapSwordPetTest::SetUp();
        // Must be stored before the sword first runs, as the sword takes its owner from it. With
        // 2, an owner left at 0 would be noticed.
        w.settings.SetInt(settings_key::kCurrentPlayer, 2);
        // The animator finds its states by set name, so the set is registered before the hero is
        // built. The swing does not loop and lasts 0.5 s; the hit window may stay open only while
        // it plays.
        ASSERT_TRUE(w.GetService<AnimationLibrary>()->AddFromJson("test_warrior", R"({
            "default": "Warrior Quieto",
            "states": { "Warrior Quieto": { "loop": true, "duration": 1 },
                        "Warrior Atacando": { "duration": 0.5 } } })"));
        World::BuildScope build(w);
        hero = &w.CreateObject("Warrior");
        hero->AddComponent<RigidBody>();
        animator = &hero->AddComponent<Animator>();
        animator->animationSet = "test_warrior";
        sword = &MakeSword(*hero);
    }
};

TEST_F(SwordTest, ZombieWalkingIntoTheBladeIsPushedButHurtOnlyDuringASwing) {
    tw.StepFrames(1);
    EXPECT_EQ(sword->attack.owner, 2) << "this phone's player";
    EXPECT_EQ(sword->gameObject().tag, "WarriorOnly");
    Zombie& z = StillZombie({5, 0, 0});  // out of the blade's reach: the test sends the hits

    // Starts the zombie from rest, so that any speed along +X afterwards comes from the blade's
    // push and not from its own walk.
    z.gameObject().GetComponent<RigidBody>()->SetVelocity(glm::vec3(0.0f));
    sword->gameObject().SendMessage(message::kZombieHit, Ref<GameObject>(&z.gameObject()));
    EXPECT_FLOAT_EQ(z.health, 1000.0f);
    EXPECT_GT(z.gameObject().GetComponent<RigidBody>()->velocity().x, 0.0f) << "shoved away";

    // The swing's animation events open and close the hit window.
    animator->Play("Warrior Atacando");
    // The test sends the animation events itself, so it decides when the window opens. Play still
    // has to come first: with the swing not playing, the sword would close the window during the
    // steps that follow.
    sword->gameObject().SendMessage(SwordScript::kHitWindowOpen, {}, false);
    EXPECT_TRUE(sword->attacking);
    tw.StepPhysicsTicks(10);
    ASSERT_TRUE(sword->attacking);
    // The same contact that only pushed before now costs exactly one attack's damage, because the
    // window is open.
    sword->ZombieHit(z.gameObject());
    EXPECT_FLOAT_EQ(z.health, 1000.0f - static_cast<float>(sword->attack.damage));
    sword->gameObject().SendMessage(SwordScript::kHitWindowClose, {}, false);
    EXPECT_FALSE(sword->attacking);
}

TEST_F(SwordTest, ASwingCutShortClosesTheWindow) {
    tw.StepFrames(1);
    // No closing event follows here, as when another animation interrupts the swing. The sword has
    // to notice that by itself within a frame, or the blade would go on hurting on mere contact.
    sword->gameObject().SendMessage(SwordScript::kHitWindowOpen, {}, false);
    ASSERT_TRUE(sword->attacking);
    tw.StepFrames(1);  // the hero's animator is not playing "Warrior Atacando"
    EXPECT_FALSE(sword->attacking);
}

class PetTest : public TrapSwordPetTest {
protected:
    // Instantiated inactive so that owner, ranges and position are set before the pet's first
    // update, which looks for the hero with the same owner. A zombie counts as a target within 6
    // units of that hero, checked every 0.5 s.
    PetScript& Pet(int owner, glm::vec3 at) {
        InstantiateDef def;
        def.active = false;
        GameObject* o = w.templates.Instantiate(template_name::kPet, def);
        PetScript& p = *o->GetComponent<PetScript>();
        p.attack.owner = owner;
        p.speed = 5.0f;
        p.attack.damage = 20;
        p.distanciaMinimaParaAtacar = 6.0f;
        p.timeBetweenChecks = 0.5f;
        o->transform().SetPosition(at);
        o->SetActive(true);
        return p;
    }
};

TEST_F(PetTest, PetFollowsItsOwnHeroAndChasesTheZombieNearestToIt) {
    // Made first and given another owner, so a pet that simply took the first hero it found would
    // fail.
    Movement& other = MakeHero({-10, 0, 0}, "Other");
    other.owner = 1;
    Movement& mine = MakeHero({0, 0, 0}, "Mine");
    mine.owner = 0;
    OpenFloor();
    PetScript& p = Pet(0, {1, 0, 1});
    tw.StepPhysicsTicks(1);
    ASSERT_TRUE(p.player);
    EXPECT_EQ(p.player.get(), &mine.gameObject());
    PathAgent& navi = *p.gameObject().GetComponent<PathAgent>();

    // No zombie: follow mode, 3.5 units from the hero.
    StepUntil(p.timeToCheck + 0.03f);
    EXPECT_FALSE(p.alAtaque);
    EXPECT_FLOAT_EQ(navi.stoppingDistance, 3.5f);
    EXPECT_NEAR(glm::distance(navi.destination(), mine.transform().position()), 0.0f, 1e-3);

    // A zombie far from the hero but near the pet is not a target; one near the hero is.
    StillZombie({-9, 0, 0});                       // next to the other hero
    // At 4 units it is inside the radius of 6, while the zombie at -9 is 9 units from this hero
    // and so outside it.
    Zombie& near = StillZombie({4, 0, 0});         // 4 from my hero
    StepUntil(p.timeToCheck - 0.01f);
    const glm::vec3 seenAt = near.transform().position();  // the zombies walk to the heroes
    StepUntil(p.timeToCheck + 0.01f);
    EXPECT_TRUE(p.alAtaque);
    EXPECT_EQ(p.objective.get(), &near.gameObject());
    // The distance kept is the zombie's from the hero, not from the pet.
    EXPECT_NEAR(p.minDistance, glm::distance(seenAt, mine.transform().position()), 0.1f);
    EXPECT_FLOAT_EQ(navi.stoppingDistance, 0.5f);
    EXPECT_FLOAT_EQ(navi.speed, 5.0f);
    EXPECT_NEAR(glm::distance(navi.destination(), seenAt), 0.0f, 0.1f);

    // In attack mode the destination is where the zombie was at the check.
    near.transform().SetPosition(glm::vec3(4, 0, 3));
    tw.StepPhysicsTicks(3);
    EXPECT_NEAR(glm::distance(navi.destination(), seenAt), 0.0f, 0.1f);

    // The zombie leaves the radius: back to following at the next check.
    near.transform().SetPosition(glm::vec3(40, 0, 0));
    StepUntil(p.timeToCheck + 0.03f);
    EXPECT_FALSE(p.alAtaque);
}

TEST_F(PetTest, PetHurtsAndHalvesTheSpeedOfEveryZombieItTouches) {
    MakeHero({0, 0, 0}).owner = 0;
    OpenFloor();
    // About 14 units from the hero, so the zombies here lie outside the 6 unit attack radius and
    // the damage can only come from touch.
    PetScript& p = Pet(0, {10, 0, 10});
    Zombie& a = StillZombie({10.2f, 0, 10});
    Zombie& b = StillZombie({9.8f, 0, 10.2f});
    const float start = Now();
    // The pet wants to return to its hero and the zombies walk, so all three are put back before
    // every tick to keep them touching.
    while (Now() < start + 0.5f) {
        a.transform().SetPosition(glm::vec3(10.2f, 0, 10));
        b.transform().SetPosition(glm::vec3(9.8f, 0, 10.2f));
        p.transform().SetPosition(glm::vec3(10, 0, 10));
        tw.StepPhysicsTicks(1);
    }
    for (Zombie* z : {&a, &b}) {
        // 20 at most every 0.1 s over half a second.
        EXPECT_GE(z->health, 1000.0f - 5 * 20.0f);
        // Half a second holds four or five hits, depending on where the first falls: 1000 - 4 * 20
        // = 920 at most and 900 at least.
        EXPECT_LE(z->health, 1000.0f - 4 * 20.0f);
        EXPECT_TRUE(z->slowed);
        EXPECT_FLOAT_EQ(z->speed, 0.5f * z->initialSpeed);
        // An absolute time that later hits push forward, so after half a second of contact the
        // slowdown still has more than 1.4 s to run.
        EXPECT_GT(z->timeToDeslow, Now() + 1.4f);
    }
}

}  // namespace
}  // namespace lf::testing
