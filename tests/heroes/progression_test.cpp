// Experience, levels and skill picks.

#include "ability_fixture.h"

namespace lf::testing {
namespace {

// Plays heroes through kills, level-ups and skill picks, and checks what that leaves in their
// progression, vitals and ability stats and in the HUD. Kills enter through GainExp, which counts
// exp up to the level's target and then starts again from zero. LevelUp and SkillUpgraded are also
// called directly, so the tests of picks need no kills. What an upgrade does depends on the base
// pick the same hero took earlier, so the order of the SkillUpgraded calls matters. Tests that
// loop over cases destroy their hero and step a frame before the next one is made.
TEST_F(AbilityTest, PointsNeededPerLevelAreRoundedInSinglePrecision) {
    // Each entry is the cost of leaving that level, not a running total: 4 from level 1 to 2, then
    // 7 more from 2 to 3. The values are written out so that a change of rounding that moves one
    // by a single point is caught.
    const int need[] = {4, 7, 11, 17, 24, 31, 41, 51, 62, 75, 89, 104};
    for (int level = 1; level <= 12; ++level)
        EXPECT_EQ(HeroProgression::ExpNeeded(level), need[level - 1]) << "level " << level;
}

TEST_F(AbilityTest, FourKillsGiveLevelTwoWithTheBarBackAtZero) {
    Movement& m = Hero(Character::Mage);
    // Compared as a difference, so the test holds however many picks are already owed at this
    // point.
    const int owed = hud->panel.remainingLevels;
    for (int i = 0; i < 3; ++i) m.GainExp();
    EXPECT_TRUE(tw.LogContains("Hay 3 exp y el obj es 4"));
    EXPECT_EQ(m.progression.level, 1);
    EXPECT_FALSE(hud->buttons.levelUPButton->activeSelf());
    m.GainExp();
    EXPECT_EQ(m.progression.level, 2);
    // Exp comes one point per call and meets the target of 4 exactly, so nothing is left to carry
    // over.
    EXPECT_EQ(m.progression.exp, 0);
    EXPECT_EQ(hud->panel.Level, 2);
    EXPECT_EQ(hud->panel.remainingLevels, owed + 1);
    EXPECT_TRUE(hud->buttons.levelUPButton->activeSelf());
    // The line holds the new target and exp at 0, so it is written once the level-up is done.
    EXPECT_TRUE(tw.LogContains("Hay 0 exp y el obj es 7"));
    // Level 5 after 4 + 7 + 11 + 17 kills in all, level 7 after 24 + 31 more.
    for (int i = 0; i < 7 + 11 + 17; ++i) m.GainExp();
    // The 35 points after the first 4 pay for levels 2, 3 and 4 in turn, 39 in all.
    EXPECT_EQ(m.progression.level, 5);
    for (int i = 0; i < 24 + 31; ++i) m.GainExp();
    EXPECT_EQ(m.progression.level, 7);
    EXPECT_EQ(m.progression.exp, 0);
}

TEST_F(AbilityTest, LevelUpRaisesHealthAndRegeneration) {
    Movement& m = Hero(Character::Archer);
    // Set well below the maximum to tell a fixed gain from a refill: the level-up adds 5 and gives
    // 55, where a refill would give 125.
    m.vitals.health = 50.0f;
    m.LevelUp();
    EXPECT_FLOAT_EQ(m.vitals.health, 55.0f);
    EXPECT_EQ(m.vitals.maxHealth, 125);
    EXPECT_FLOAT_EQ(m.vitals.healthRegen, 0.006f);
}

// Each row takes one base pick on a new Mage, then n rounds of LevelUp and the matching upgrade,
// and compares the stats with base + step * n. Stats written without n are the ones the upgrades
// must leave alone.
TEST_F(AbilityTest, MageValuesAfterUpgrades) {
    struct Row {
        int pick;
        int upgrade;
        int n;
        std::function<void(const Movement&, int)> check;
    };
    const Row rows[] = {
        {skill::kBasicAttack, skill::kBasicUpgrade, 3,
         [](const Movement& m, int n) {
             EXPECT_EQ(m.abilities.stats.basicDamage, 50 + 30 * n);
             EXPECT_EQ(m.abilities.stats.basicPush, 15 + 10 * n);
             EXPECT_FLOAT_EQ(m.abilities.stats.basicRange, 8.0f);
             EXPECT_FLOAT_EQ(m.abilities.stats.basicSpeed, 70.0f);
             EXPECT_FLOAT_EQ(m.abilities.stats.basicCooldown, 0.9f);
         }},
        {skill::kFirstSpellA, skill::kFirstSpellUpgrade, 2,
         [](const Movement& m, int n) {
             EXPECT_EQ(m.abilities.stats.skillshotDamage, 60);
             // Two upgrades give 0.007 + 2 * 0.003 = 0.013, and a slow of 0.3 + 2 * 0.2 = 0.7.
             // Such sums are made in floating point and can miss by a last digit, hence the
             // tolerance.
             EXPECT_NEAR(m.abilities.stats.AOEDamage, 0.007f + 0.003f * n, 1e-6);
             EXPECT_FLOAT_EQ(m.abilities.stats.AOEDuration, 6.0f + 2.0f * n);
             EXPECT_NEAR(m.abilities.stats.SpellSlowAmount, 0.3f + 0.2f * n, 1e-6);
             EXPECT_FLOAT_EQ(m.abilities.stats.SpellSlowDuration, 2.5f);
             EXPECT_EQ(m.abilities.stats.spell1Push, 10 + 10 * n);
             EXPECT_FLOAT_EQ(m.abilities.stats.spellRange, 9.0f);
             EXPECT_FLOAT_EQ(m.abilities.stats.spellSpeed, 75.0f);
             EXPECT_FLOAT_EQ(m.abilities.stats.spell1Cooldown, 15.0f);
         }},
        {skill::kFirstSpellB, skill::kFirstSpellUpgrade, 3,
         [](const Movement& m, int n) {
             EXPECT_NEAR(m.abilities.stats.AOEDamage, 0.00375f + 0.00075f * n, 1e-7);
             if (n == 3) {
                 EXPECT_NEAR(m.abilities.stats.AOEDamage, 0.006f, 1e-7);
             }
             // With this option only the damage grows. The same upgrade id raises slow and push as
             // well when kFirstSpellA was taken, so these lines would catch a mix-up of the two.
             EXPECT_FLOAT_EQ(m.abilities.stats.SpellSlowAmount, 0.5f);
             EXPECT_FLOAT_EQ(m.abilities.stats.SpellSlowDuration, 4.0f);
             EXPECT_EQ(m.abilities.stats.spell1Push, 30);
             EXPECT_FLOAT_EQ(m.abilities.stats.spellRange, 20.0f);
             EXPECT_FLOAT_EQ(m.abilities.stats.spellSpeed, 50.0f);
             EXPECT_FLOAT_EQ(m.abilities.stats.spell1Cooldown, 20.0f);
         }},
        {skill::kSecondSpellA, skill::kSecondSpellUpgrade, 2,
         [](const Movement& m, int n) {
             EXPECT_EQ(m.abilities.stats.spell2Damage, 100 + 50 * n);
             EXPECT_FLOAT_EQ(m.abilities.stats.spell2Stun, 3.0f + n);
             EXPECT_EQ(m.abilities.stats.spell2Push, 30 + 10 * n);
             EXPECT_FLOAT_EQ(m.abilities.stats.spell2Cooldown, 20.0f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pick);
        Movement& m = Hero(Character::Mage);
        m.SkillUpgraded(row.pick);
        for (int i = 0; i < row.n; ++i) {
            // The stats checked here do not hang on the level: the Archer test applies its
            // upgrades with no LevelUp at all.
            m.LevelUp();
            m.SkillUpgraded(row.upgrade);
        }
        row.check(m, row.n);
        w.Destroy(&m.gameObject());
        tw.StepFrames(1);
    }
}

TEST_F(AbilityTest, ArcherValuesAfterUpgrades) {
    Movement& m = Hero(Character::Archer);
    m.SkillUpgraded(skill::kBasicAttack);
    EXPECT_EQ(m.abilities.stats.basicDamage, 60);
    EXPECT_EQ(m.abilities.stats.basicPush, 30);
    EXPECT_FLOAT_EQ(m.abilities.stats.basicRange, 17.0f);
    EXPECT_FLOAT_EQ(m.abilities.stats.basicSpeed, 110.0f);
    EXPECT_FLOAT_EQ(m.abilities.stats.basicCooldown, 0.7f);
    m.SkillUpgraded(skill::kFirstPassiveB);
    m.SkillUpgraded(skill::kFirstPassiveUpgrade);
    m.SkillUpgraded(skill::kFirstPassiveUpgrade);
    EXPECT_NEAR(m.abilities.stats.critChance, 0.6f, 1e-6) << "0.2 per upgrade, not the panel's 10%";
    m.SkillUpgraded(skill::kFirstSpellA);
    m.SkillUpgraded(skill::kFirstSpellUpgrade);
    EXPECT_FLOAT_EQ(m.abilities.stats.spell1Cooldown, 8.0f);
    m.SkillUpgraded(skill::kSecondPassiveA);
    m.SkillUpgraded(skill::kSecondPassiveUpgrade);
    EXPECT_TRUE(m.abilities.stats.piercingArrows);
    EXPECT_NEAR(m.abilities.stats.piercingChance, 1.1f, 1e-6);
    EXPECT_FALSE(m.abilities.stats.fireArrows);

    // Seven arrow upgrades bring the cooldown to 0, the eighth below it.
    for (int i = 0; i < 7; ++i) m.SkillUpgraded(skill::kBasicUpgrade);
    // 0.7 less seven steps of 0.1 lands near 0 but not surely on it, so a tolerance is used.
    EXPECT_NEAR(m.abilities.stats.basicCooldown, 0.0f, 1e-6);
    EXPECT_EQ(m.abilities.stats.basicDamage, 60 + 7 * 30);
    m.SkillUpgraded(skill::kBasicUpgrade);
    EXPECT_LT(m.abilities.stats.basicCooldown, 0.0f);

    // A second Archer, since the first has taken the other option of both passives. The upgrade
    // ids are the same as above and act on the option the hero holds: here the bonus goes 30 + 30
    // = 60 and the burn 0.007 + 0.003 = 0.01.
    Movement& fire = Hero(Character::Archer, {5, 0, 0});
    fire.SkillUpgraded(skill::kFirstPassiveA);
    fire.SkillUpgraded(skill::kFirstPassiveUpgrade);
    EXPECT_TRUE(fire.abilities.stats.blackArrows);
    EXPECT_EQ(fire.abilities.stats.blackArrowBonus, 60);
    fire.SkillUpgraded(skill::kSecondPassiveB);
    fire.SkillUpgraded(skill::kSecondPassiveUpgrade);
    EXPECT_TRUE(fire.abilities.stats.fireArrows);
    EXPECT_NEAR(fire.abilities.stats.fireArrowDPS, 0.01f, 1e-6);
    EXPECT_FALSE(fire.abilities.stats.piercingArrows);
}

TEST_F(AbilityTest, UpgradesOfTheOptionNotTakenChangeNothingButStillCount) {
    for (Character cls : {Character::Mage, Character::Archer, Character::Warrior}) {
        SCOPED_TRACE(static_cast<int>(cls));
        Movement& m = Hero(cls);
        // Captures m by reference and reads it at each call, so one lambda serves for before and
        // after. The vectors are then compared exactly, which suits values that must not move.
        auto snapshot = [&] {
            return std::vector<float>{
                static_cast<float>(m.abilities.stats.basicDamage), m.abilities.stats.basicCooldown, static_cast<float>(m.abilities.stats.basicPush),
                m.abilities.stats.AOEDamage, m.abilities.stats.AOEDuration, m.abilities.stats.SpellSlowAmount, static_cast<float>(m.abilities.stats.spell1Push),
                m.abilities.stats.spell1Cooldown, static_cast<float>(m.abilities.stats.spell2Damage), m.abilities.stats.spell2Stun,
                static_cast<float>(m.abilities.stats.spell2Push), m.abilities.stats.critChance, static_cast<float>(m.abilities.stats.blackArrowBonus),
                m.abilities.stats.piercingChance, m.abilities.stats.fireArrowDPS};
        };
        const auto before = snapshot();
        const int maxHealth = m.vitals.maxHealth;
        for (int id : {skill::kBasicUpgrade, skill::kFirstSpellUpgrade, skill::kSecondSpellUpgrade,
                       skill::kFirstPassiveUpgrade, skill::kSecondPassiveUpgrade}) {
            m.LevelUp();
            m.SkillUpgraded(id);
        }
        EXPECT_EQ(snapshot(), before);
        // Five rounds add 25, so 5 a round, although no base pick was made and the stats above
        // stayed put.
        EXPECT_EQ(m.vitals.maxHealth, maxHealth + 25) << "every pick still gives the level-up bonus";
        w.Destroy(&m.gameObject());
        tw.StepFrames(1);
    }
}

TEST_F(AbilityTest, PicksShowTheirClassButtons) {
    struct Row {
        Character cls;
        int pick;
        Ref<GameObject> ActionButtons::*shown;
    };
    const Row rows[] = {
        {Character::Mage, skill::kBasicAttack, &ActionButtons::botonBasicMage},
        {Character::Mage, skill::kFirstSpellA, &ActionButtons::botonSpell1Mage},
        {Character::Mage, skill::kFirstSpellB, &ActionButtons::botonPoisonMage},
        {Character::Mage, skill::kSecondSpellA, &ActionButtons::botonSpell2Mage},
        {Character::Archer, skill::kBasicAttack, &ActionButtons::botonBasicArcher},
        {Character::Archer, skill::kFirstSpellA, &ActionButtons::botonSpell1Archer},
        {Character::Archer, skill::kSecondSpellA, &ActionButtons::botonSpell2Archer},  // the trap
    };
    // botonBasicWarr is in this list but in no row, so it must stay hidden for each pick tried.
    Ref<GameObject> ActionButtons::*all[] = {
        &ActionButtons::botonBasicMage,  &ActionButtons::botonBasicWarr,  &ActionButtons::botonBasicArcher,
        &ActionButtons::botonSpell1Mage, &ActionButtons::botonPoisonMage, &ActionButtons::botonSpell2Mage,
        &ActionButtons::botonSpell1Archer, &ActionButtons::botonSpell2Archer};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(row.cls) << " pick " << row.pick);
        // The previous row's button is still active and would fail this row's check.
        for (auto b : all) (hud->buttons.*b)->SetActive(false);
        Movement& m = Hero(row.cls);
        hud->currentChar = static_cast<int>(row.cls);
        m.SkillUpgraded(row.pick);
        for (auto b : all) EXPECT_EQ((hud->buttons.*b)->activeSelf(), b == row.shown);
        w.Destroy(&m.gameObject());
        tw.StepFrames(1);
    }
    // The Warrior's picks show nothing.
    for (auto b : all) (hud->buttons.*b)->SetActive(false);
    Movement& warrior = Hero(Character::Warrior);
    for (int id = 0; id <= 15; ++id) warrior.SkillUpgraded(id);
    for (auto b : all) EXPECT_FALSE((hud->buttons.*b)->activeSelf());
}

TEST_F(AbilityTest, CooldownsReachOnlyTheShownButtons) {
    Movement& m = Hero(Character::Mage);
    hud->currentChar = 0;
    m.SkillUpgraded(skill::kBasicAttack);
    m.SkillUpgraded(skill::kFirstSpellB);
    // Both buttons checked next belong to the Mage's first spell, but only the poison option was
    // picked, so only that one gets the 20 seconds.
    hud->DesactivarBotonSpell1(20.0f);
    EXPECT_EQ(Cooldowns(hud->buttons.botonPoisonMage), std::vector<float>{20.0f});
    EXPECT_TRUE(Cooldowns(hud->buttons.botonSpell1Mage).empty()) << "not unlocked: skipped";
    EXPECT_TRUE(Cooldowns(hud->buttons.botonSpell1Archer).empty());
    hud->DesactivarBotonBasic(0.9f);
    EXPECT_EQ(Cooldowns(hud->buttons.botonBasicMage), std::vector<float>{0.9f});
    // Shown by hand while currentChar is 0, this button still gets no cooldown: being active is
    // not enough by itself.
    hud->buttons.botonBasicWarr->SetActive(true);
    hud->DesactivarBotonBasic(0.9f);
    EXPECT_TRUE(Cooldowns(hud->buttons.botonBasicWarr).empty());
}

}  // namespace
}  // namespace lf::testing
