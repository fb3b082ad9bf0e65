// A Mage and an Archer, built from the "Player" template, each killing zombies from the "Zombie"
// template with every attack their picks unlock, through the pools the match uses.

#include "ability_fixture.h"
#include "attacks/sword_script.h"
#include "game/hero_template.h"
#include "game/zombie_template.h"
#include "platform/nav/navigation.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

class AttackScenario : public AbilityTest {
protected:
    Movement* hero = nullptr;

    void SetUp() override {
        AbilityTest::SetUp();
        RegisterHeroTemplate(w);
        RegisterZombieTemplates(w);
        CreateMapCanvas(w);
        NavBuildDef floor;
        floor.boundsMin = glm::vec3(-30, 0, -30);
        floor.boundsMax = glm::vec3(30, 0, 30);
        ASSERT_TRUE(w.GetService<Navigation>()->Build(floor));
        StepUntil(2.0f);  // past the zombies' gate times
    }

    void Spawn(Character cls) {
        w.settings.SetInt(settings_key::kCharacter, static_cast<int>(cls));
        hud->currentChar = static_cast<int>(cls);
        GameObject* o = w.templates.Instantiate(template_name::kPlayer);
        ASSERT_NE(o, nullptr);
        hero = o->GetComponent<Movement>();
        tw.StepPhysicsTicks(1);
        hero->vitals.health = hero->vitals.maxHealth = 100000;  // this scenario is about the attacks
        StepUntil(Now() + 1.2f);                    // the spawn animation
        ASSERT_TRUE(hero->spawneo);
    }

    // A zombie of the match's template at `at` that does not strike back.
    Zombie& Walker(glm::vec3 at, float health, float speed = 0.0f) {
        InstantiateDef def;
        def.active = false;
        GameObject* o = w.templates.Instantiate(kZombieTemplate, def);
        Zombie& z = *o->GetComponent<Zombie>();
        o->transform().SetPosition(at);
        z.health = health;
        z.speed = speed;
        z.damageToPlayer = 0.0f;
        o->SetActive(true);
        return z;
    }

    template <class F>
    void StepWhile(F keepGoing, float seconds) {
        const float end = Now() + seconds;
        while (keepGoing() && Now() < end) tw.StepPhysicsTicks(1);
    }

    void Face(glm::vec3 target) {
        const glm::vec3 d = target - hero->transform().position();
        hero->transform().SetEulerAngles(glm::vec3(90, -std::atan2(d.z, d.x) * 57.2958f, 0));
    }

    // Uses `ability` facing `target` until `victim` is dead, or `seconds` pass.
    bool KillWith(int ability, Zombie& victim, float seconds) {
        const float end = Now() + seconds;
        bool used = false;
        while (victim.gameObject().activeSelf() && Now() < end) {
            if (!used) {
                Face(victim.transform().position());
                hero->AbilityUse(ability);
                used = true;
            }
            tw.StepPhysicsTicks(1);
        }
        return !victim.gameObject().activeSelf() && victim.killedBy == hero->owner;
    }
};

TEST_F(AttackScenario, AMageKillsWithTheBoltTheFireSpellAndTheFreeze) {
    Spawn(Character::Mage);
    hero->SkillUpgraded(skill::kBasicAttack);
    hero->SkillUpgraded(skill::kFirstPassiveA);
    hero->SkillUpgraded(skill::kFirstSpellA);
    hero->SkillUpgraded(skill::kSecondPassiveA);
    hero->SkillUpgraded(skill::kSecondSpellA);
    const glm::vec3 at = hero->transform().position();

    Zombie& a = Walker(at + glm::vec3(4, 0, 0), 50.0f);
    EXPECT_TRUE(KillWith(ability::kBasic, a, 2.0f)) << "air bolt";
    Zombie& b = Walker(at + glm::vec3(0, 0, 4), 60.0f);
    EXPECT_TRUE(KillWith(ability::kFirstSpell, b, 3.0f)) << "fire spell";
    // The burning area finishes what stands in it.
    Zombie& e = Walker(at + glm::vec3(0.3f, 0, 4.2f), 20.0f);
    StepUntil(Now() + 3.0f);
    EXPECT_FALSE(e.gameObject().activeSelf()) << "burnt in the area";
    Zombie& f = Walker(at + glm::vec3(1.6f, 0, 0), 100.0f);
    EXPECT_TRUE(KillWith(ability::kSecondSpell, f, 1.5f)) << "freeze";
}

TEST_F(AttackScenario, AMageKillsWithThePoisonCloud) {
    Spawn(Character::Mage);
    hero->SkillUpgraded(skill::kBasicAttack);
    hero->SkillUpgraded(skill::kFirstPassiveB);
    hero->SkillUpgraded(skill::kFirstSpellB);
    Zombie& z = Walker(hero->transform().position() + glm::vec3(5, 0, 0), 100.0f);
    // 0.375 % of its health per accepted tick (every 0.12 s at 50 ticks a second): about 32 s.
    const float start = Now();
    EXPECT_TRUE(KillWith(ability::kFirstSpell, z, 40.0f))
        << "after " << Now() - start << " s: health " << z.health << ", killed by " << z.killedBy
        << ", poisoned " << z.poisoned;
    EXPECT_TRUE(z.poisoned || !z.gameObject().activeSelf());
}

TEST_F(AttackScenario, AnArcherKillsWithArrowsTheVolleyAndTheTrap) {
    Spawn(Character::Archer);
    hero->SkillUpgraded(skill::kBasicAttack);
    hero->SkillUpgraded(skill::kFirstPassiveA);  // black arrows: 90 a shot
    hero->SkillUpgraded(skill::kFirstSpellA);
    hero->SkillUpgraded(skill::kSecondPassiveB);  // fire arrows
    hero->SkillUpgraded(skill::kSecondSpellA);    // shows the trap
    EXPECT_TRUE(hud->buttons.botonSpell2Archer->activeSelf());
    const glm::vec3 at = hero->transform().position();

    Zombie& a = Walker(at + glm::vec3(6, 0, 0), 80.0f);
    EXPECT_TRUE(KillWith(ability::kBasic, a, 2.0f)) << "arrow";

    // Three zombies in the volley's fan.
    Zombie* fan[] = {&Walker(at + glm::vec3(0.8f, 0, 5), 80.0f),
                     &Walker(at + glm::vec3(0, 0, 5.5f), 80.0f),
                     &Walker(at + glm::vec3(-0.8f, 0, 5), 80.0f)};
    Face(at + glm::vec3(0, 0, 5));
    hero->AbilityUse(ability::kFirstSpell);
    StepUntil(Now() + 2.0f);
    int dead = 0;
    for (Zombie* z : fan) dead += z->gameObject().activeSelf() ? 0 : 1;
    EXPECT_EQ(dead, 3) << "volley";

    // The trap at the hero's feet catches a zombie walking up to the hero.
    hero->AbilityUse(ability::kSecondSpell);
    StepUntil(Now() + 0.5f);
    Zombie& walker = Walker(at + glm::vec3(-6, 0, 0), 120.0f, 2.0f);
    StepWhile([&] { return walker.gameObject().activeSelf(); }, 10.0f);
    EXPECT_FALSE(walker.gameObject().activeSelf()) << "trap";
    EXPECT_EQ(walker.killedBy, hero->owner);
}

TEST_F(AttackScenario, AWarriorsBladeShovesAlwaysAndHurtsOnlyInTheSwingsWindow) {
    Spawn(Character::Warrior);
    GameObject* blade = hero->gameObject().FindChild("Sword");
    ASSERT_NE(blade, nullptr);
    SwordScript* sword = blade->GetComponent<SwordScript>();
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(blade->activeInHierarchy());

    // Walking into the resting blade: shoved away, not hurt.
    Zombie& idle = Walker(blade->transform().position(), 500.0f);
    tw.StepPhysicsTicks(2);
    EXPECT_FLOAT_EQ(idle.health, 500.0f);
    const glm::vec3 v = idle.gameObject().GetComponent<RigidBody>()->velocity();
    EXPECT_GT(glm::length(glm::vec2(v.x, v.z)), 0.5f) << "shoved";
    idle.transform().SetPosition(glm::vec3(25, 0, 25));
    StepUntil(Now() + 0.5f);

    // The swing: its animation opens the window, and a zombie meeting the blade then is hurt.
    hero->AbilityUse(ability::kBasic);
    StepWhile([&] { return !sword->attacking; }, 1.0f);
    ASSERT_TRUE(sword->attacking) << "opened by the swing's animation event";
    Zombie& struck = Walker(blade->transform().position(), 500.0f);
    tw.StepPhysicsTicks(2);
    EXPECT_FLOAT_EQ(struck.health, 500.0f - static_cast<float>(sword->attack.damage));
    StepUntil(Now() + 0.5f);
    EXPECT_FALSE(sword->attacking) << "closed at the end of the swing";
}

}  // namespace
}  // namespace lf::testing
