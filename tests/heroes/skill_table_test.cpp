// Every skill pick of the Mage and the Archer, played on a hero of that class after the picks the
// schedule puts before it: the pick changes exactly the values its row names (and nothing else),
// and the description shown before it names those values as they are and as the pick leaves them.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "heroes/ability_stats.h"
#include "heroes/hero_progression.h"
#include "heroes/hero_vitals.h"
#include "heroes/skill_table.h"
#include "shared/codes.h"

namespace lf::testing {
namespace {

// Checks the skill table against a list of expected cases, with a bare hero made of stats, choices
// and vitals and no game world around it. The main test builds a hero for each case, applies the
// earlier picks, looks up the effect and its description, and only then applies the pick itself.
// It reads the hero through one list of named fields before and after, so a change that a case
// does not list fails as well as a missing one. The smaller tests cover picks that have no effect,
// a capped upgrade and the formatting of numbers. No hero is shared between tests.
struct Hero {
    AbilityStats stats;
    // Before any pick active1 and both pasives read -1, since 0 is a real choice there: pick 0
    // stores 0 in active1 and pick 10 stores 0 in pasive1. active2 and active3 start at 0, as
    // their choices are 1 or 2 and 3 or 4.
    HeroProgression choices;
    HeroVitals vitals;
    explicit Hero(int character) {
        stats.ApplyClass(character);
        vitals.ApplyClass(character);
        // Comes after ApplyClass has set the maximum, so that a Mage starts with 100 of 100, the
        // health its cases expect.
        vitals.Refill();
    }
    // Built at each call; the tests ask for a new one after applying picks rather than keeping an
    // old one.
    ConstSkillTarget view() const { return {stats, choices, vitals}; }
};

// Every value a pick could touch, read straight from the hero's parts.
struct Field {
    // The key that joins a Field to a Change: Change::field must spell it exactly, or the expected
    // values are matched to nothing.
    const char* name;
    std::function<float(const Hero&)> read;
};
// Built once and then returned in the same order, which the main test relies on when it pairs
// values by index. A stat that is not listed here can change without a test noticing, so a new one
// needs its line. Whole numbers and flags are read as floats so that one comparison fits them all.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"basicDamage", [](const Hero& h) { return float(h.stats.basicDamage); }},
        {"basicCooldown", [](const Hero& h) { return h.stats.basicCooldown; }},
        {"basicRange", [](const Hero& h) { return h.stats.basicRange; }},
        {"basicSpeed", [](const Hero& h) { return h.stats.basicSpeed; }},
        {"basicPush", [](const Hero& h) { return float(h.stats.basicPush); }},
        {"skillshotDamage", [](const Hero& h) { return float(h.stats.skillshotDamage); }},
        {"AOEDamage", [](const Hero& h) { return h.stats.AOEDamage; }},
        {"AOEDuration", [](const Hero& h) { return h.stats.AOEDuration; }},
        {"SpellSlowDuration", [](const Hero& h) { return h.stats.SpellSlowDuration; }},
        {"SpellSlowAmount", [](const Hero& h) { return h.stats.SpellSlowAmount; }},
        {"spellRange", [](const Hero& h) { return h.stats.spellRange; }},
        {"spellSpeed", [](const Hero& h) { return h.stats.spellSpeed; }},
        {"spell1Push", [](const Hero& h) { return float(h.stats.spell1Push); }},
        {"spell1Cooldown", [](const Hero& h) { return h.stats.spell1Cooldown; }},
        {"spell2Damage", [](const Hero& h) { return float(h.stats.spell2Damage); }},
        {"spell2Stun", [](const Hero& h) { return h.stats.spell2Stun; }},
        {"spell2Push", [](const Hero& h) { return float(h.stats.spell2Push); }},
        {"spell2Cooldown", [](const Hero& h) { return h.stats.spell2Cooldown; }},
        {"trapDuration", [](const Hero& h) { return h.stats.trapDuration; }},
        {"critChance", [](const Hero& h) { return h.stats.critChance; }},
        {"piercingArrows", [](const Hero& h) { return h.stats.piercingArrows ? 1.0f : 0.0f; }},
        {"piercingChance", [](const Hero& h) { return h.stats.piercingChance; }},
        {"blackArrows", [](const Hero& h) { return h.stats.blackArrows ? 1.0f : 0.0f; }},
        {"blackArrowBonus", [](const Hero& h) { return float(h.stats.blackArrowBonus); }},
        {"fireArrows", [](const Hero& h) { return h.stats.fireArrows ? 1.0f : 0.0f; }},
        {"fireArrowDPS", [](const Hero& h) { return h.stats.fireArrowDPS; }},
        {"spellPower", [](const Hero& h) { return h.stats.spellPower; }},
        {"cooldownFactor", [](const Hero& h) { return h.stats.cooldownFactor; }},
        {"boltSlowAmount", [](const Hero& h) { return h.stats.boltSlowAmount; }},
        {"boltSlowDuration", [](const Hero& h) { return h.stats.boltSlowDuration; }},
        {"powerShotDamage", [](const Hero& h) { return float(h.stats.powerShotDamage); }},
        {"powerShotPush", [](const Hero& h) { return float(h.stats.powerShotPush); }},
        {"maxHealth", [](const Hero& h) { return float(h.vitals.maxHealth); }},
        {"health", [](const Hero& h) { return h.vitals.health; }},
        {"healthRegen", [](const Hero& h) { return h.vitals.healthRegen; }},
        {"active1", [](const Hero& h) { return float(h.choices.active1); }},
        {"active2", [](const Hero& h) { return float(h.choices.active2); }},
        {"active3", [](const Hero& h) { return float(h.choices.active3); }},
        {"pasive1", [](const Hero& h) { return float(h.choices.pasive1); }},
        {"pasive2", [](const Hero& h) { return float(h.choices.pasive2); }},
    };
    return fields;
}

struct Change {
    const char* field;
    float before, after;
};
struct Case {
    int character;
    // Each of these must have an effect of its own when its turn comes, or the test stops.
    std::vector<int> before;  // the picks made first, in the schedule's order
    int pick;
    // Has to be complete, since a field that moves without being listed is a failure. A value may
    // be listed with the same number twice, such as basicDamage 50 and 50 for the Mage's pick 0:
    // both ends are checked and it simply stays.
    std::vector<Change> changes;     // every value the pick changes
    // Pieces looked for anywhere in the text; their order and whatever else the text says are not
    // checked.
    std::vector<const char*> shown;  // what its description says
};

constexpr int M = 0, A = 2;
// The picks before the first upgrades: basic attack, passive, first spell, passive, second spell.
const std::vector<int> kMageFire = {0, 10, 1, 12, 3};

// One case a row or two, kept by hand.
// clang-format off
const std::vector<Case>& Cases() {
    // Stored values and shown ones differ in scale: healthRegen 0.005 is shown as 0.25 HP/s (times
    // 50) and a burn of 0.007 as 7 %/s (times 1000). A pick may also show values it does not
    // change: the Mage's pick 3 lists only active3, yet its text says damage 100 and cooldown 20
    // s, because the class starts with them. For the Archer the same spell is pick 4 and does list
    // them, as that class starts with the trap's 120 and 10.
    static const std::vector<Case> cases = {
        // --- Mage
        {M, {}, 0, {{"basicDamage", 50, 50}, {"basicSpeed", 0, 70}, {"active1", -1, 0}},
         {"Air Bolt (new)", "damage 50", "push 15", "cooldown 0.9 s"}},
        {M, {0}, 10, {{"spellPower", 1, 1.25f}, {"pasive1", -1, 0}}, {"Arcane Mind", "spell damage 100 \u2192 125 % (+25 %)"}},
        {M, {0}, 11, {{"maxHealth", 100, 140}, {"health", 100, 140}, {"healthRegen", 0.005f, 0.015f}, {"pasive1", -1, 1}},
         {"Vitality", "health 100 \u2192 140 HP", "regeneration 0.25 \u2192 0.75 HP/s"}},
        {M, {0, 10}, 1,
         {{"skillshotDamage", 30, 60}, {"AOEDamage", 4, 0.007f}, {"SpellSlowDuration", 1.5f, 2.5f},
          {"SpellSlowAmount", 0.2f, 0.3f}, {"spell1Push", 30, 10}, {"spell1Cooldown", 14, 15}, {"spellSpeed", 0, 75},
          {"active2", 0, 1}},
         {"Fire Spell (new)", "impact 60", "burn 7 %/s", "burning 6 s", "slow 30 %", "cooldown 15 s"}},
        {M, {0, 10}, 2,
         {{"AOEDamage", 4, 0.00375f}, {"SpellSlowAmount", 0.2f, 0.5f}, {"SpellSlowDuration", 1.5f, 4},
          {"spell1Cooldown", 14, 20}, {"spellRange", 9, 20}, {"spellSpeed", 0, 50}, {"active2", 0, 2}},
         {"Poison Cloud (new)", "poison 3.75 %/s", "slow 50 %", "slowed 4 s", "cooldown 20 s"}},
        {M, {0, 10, 1}, 12, {{"cooldownFactor", 1, 0.8f}, {"pasive2", -1, 2}}, {"Runes", "cooldowns 100 \u2192 80 %"}},
        {M, {0, 10, 1}, 13, {{"boltSlowAmount", 0, 0.3f}, {"boltSlowDuration", 0, 2}, {"pasive2", -1, 3}},
         {"Starlight", "slow 0 \u2192 30 %", "slowed 0 \u2192 2 s"}},
        {M, {0, 10, 1, 12}, 3, {{"active3", 0, 3}}, {"Ice Spell (new)", "damage 100", "frozen 3 s", "cooldown 20 s"}},
        {M, {0, 10, 1, 12}, 4,
         {{"spell2Damage", 100, 120}, {"spell2Push", 30, 3}, {"trapDuration", 0, 90}, {"spell2Cooldown", 20, 10},
          {"active3", 0, 4}},
         {"Rune Trap (new)", "damage 120", "held 3 s", "lasts 90 s", "cooldown 10 s"}},
        {M, kMageFire, 5, {{"basicDamage", 50, 80}, {"basicPush", 15, 25}},
         {"Air Bolt", "damage 50 \u2192 80", "push 15 \u2192 25"}},
        {M, kMageFire, 6,
         {{"AOEDamage", 0.007f, 0.01f}, {"AOEDuration", 6, 8}, {"SpellSlowAmount", 0.3f, 0.5f}, {"spell1Push", 10, 20}},
         {"Fire Spell", "burn 7 \u2192 10 %/s (+3 %/s)", "burning 6 \u2192 8 s", "slow 30 \u2192 50 % (+20 %)",
          "push 10 \u2192 20"}},
        {M, {0, 10, 2, 12, 3}, 6, {{"AOEDamage", 0.00375f, 0.0045f}}, {"Poison Cloud", "poison 3.75 \u2192 4.5 %/s"}},
        {M, kMageFire, 7, {{"spell2Damage", 100, 150}, {"spell2Stun", 3, 4}, {"spell2Push", 30, 40}},
         {"Ice Spell", "damage 100 \u2192 150", "frozen 3 \u2192 4 s", "push 30 \u2192 40"}},
        {M, {0, 10, 1, 12, 4}, 7, {{"spell2Damage", 120, 180}, {"spell2Stun", 3, 4}},
         {"Rune Trap", "damage 120 \u2192 180", "held 3 \u2192 4 s"}},
        {M, kMageFire, 14, {{"spellPower", 1.25f, 1.4f}}, {"Arcane Mind", "spell damage 125 \u2192 140 % (+15 %)"}},
        {M, {0, 11, 1, 12, 3}, 14, {{"maxHealth", 140, 165}, {"health", 140, 165}, {"healthRegen", 0.015f, 0.02f}},
         {"Vitality", "health 140 \u2192 165 HP", "regeneration 0.75 \u2192 1 HP/s"}},
        {M, kMageFire, 15, {{"cooldownFactor", 0.8f, 0.72f}}, {"Runes", "cooldowns 80 \u2192 72 %"}},
        {M, {0, 10, 1, 13, 3}, 15, {{"boltSlowAmount", 0.3f, 0.4f}, {"boltSlowDuration", 2, 2.5f}},
         {"Starlight", "slow 30 \u2192 40 % (+10 %)", "slowed 2 \u2192 2.5 s"}},
        // --- Archer
        {A, {}, 0,
         {{"basicDamage", 0, 60}, {"basicSpeed", 0, 110}, {"basicPush", 0, 30}, {"basicRange", 0, 17},
          {"basicCooldown", 0, 0.7f}, {"active1", -1, 0}},
         {"Arrows (new)", "damage 60", "range 17", "cooldown 0.7 s"}},
        {A, {0}, 10, {{"blackArrows", 0, 1}, {"blackArrowBonus", 0, 30}, {"pasive1", -1, 0}},
         {"Black Arrows", "bonus damage 0 \u2192 30"}},
        {A, {0}, 11, {{"critChance", 0, 0.2f}, {"pasive1", -1, 1}}, {"Critical", "chance 0 \u2192 20 % (+20 %)"}},
        {A, {0, 10}, 1, {{"spell1Cooldown", 0, 10}, {"active2", 0, 1}}, {"Volley (new)", "cooldown 10 s"}},
        {A, {0, 10}, 2, {{"powerShotDamage", 0, 180}, {"powerShotPush", 0, 60}, {"spell1Cooldown", 0, 6}, {"active2", 0, 2}},
         {"Power Shot (new)", "damage 180", "push 60", "cooldown 6 s"}},
        {A, {0, 10, 1}, 12, {{"piercingArrows", 0, 1}, {"piercingChance", 0, 0.7f}, {"pasive2", -1, 2}},
         {"Piercing", "chance 0 \u2192 70 %"}},
        {A, {0, 10, 1}, 13, {{"fireArrows", 0, 1}, {"fireArrowDPS", 0, 0.007f}, {"pasive2", -1, 3}},
         {"Fire Arrows", "burn 0 \u2192 7 %/s"}},
        {A, {0, 10, 1, 12}, 3, {{"active3", 0, 3}}, {"Trap (new)", "damage 120", "held 3 s", "lasts 90 s", "cooldown 10 s"}},
        {A, {0, 10, 1, 12}, 4,
         {{"spell2Damage", 120, 100}, {"spell2Push", 3, 30}, {"spell2Cooldown", 10, 20}, {"active3", 0, 4}},
         {"Frost Nova (new)", "damage 100", "frozen 3 s", "cooldown 20 s"}},
        {A, {0, 10, 1, 12, 3}, 5, {{"basicDamage", 60, 90}, {"basicCooldown", 0.7f, 0.6f}},
         {"Arrows", "damage 60 \u2192 90", "cooldown 0.7 \u2192 0.6 s"}},
        {A, {0, 10, 1, 12, 3}, 6, {{"spell1Cooldown", 10, 8}}, {"Volley", "cooldown 10 \u2192 8 s"}},
        {A, {0, 10, 2, 12, 3}, 6, {{"powerShotDamage", 180, 240}}, {"Power Shot", "damage 180 \u2192 240"}},
        {A, {0, 10, 1, 12, 3}, 7, {{"spell2Damage", 120, 180}, {"spell2Stun", 3, 4}},
         {"Trap", "damage 120 \u2192 180", "held 3 \u2192 4 s"}},
        {A, {0, 10, 1, 12, 4}, 7, {{"spell2Damage", 100, 150}, {"spell2Stun", 3, 4}, {"spell2Push", 30, 40}},
         {"Frost Nova", "damage 100 \u2192 150", "frozen 3 \u2192 4 s", "push 30 \u2192 40"}},
        {A, {0, 10, 1, 12, 3}, 14, {{"blackArrowBonus", 30, 60}}, {"Black Arrows", "bonus damage 30 \u2192 60"}},
        {A, {0, 11, 1, 12, 3}, 14, {{"critChance", 0.2f, 0.4f}}, {"Critical", "chance 20 \u2192 40 % (+20 %)"}},
        {A, {0, 10, 1, 12, 3}, 15, {{"piercingChance", 0.7f, 1.1f}}, {"Piercing", "chance 70 \u2192 110 % (+40 %)"}},
        {A, {0, 10, 1, 13, 3}, 15, {{"fireArrowDPS", 0.007f, 0.01f}}, {"Fire Arrows", "burn 7 \u2192 10 %/s (+3 %/s)"}},
    };
    return cases;
}
// clang-format on

void Apply(Hero& hero, int character, int id) { hero.choices.ApplySkill(character, id, hero.stats, hero.vitals); }

TEST(SkillTable, EveryPickChangesItsValuesAndItsTextNamesThemBeforeAndAfter) {
    // Holds addresses, so the closing check works only because FindSkillEffect returns pointers to
    // the entries of SkillTable() itself, not to copies.
    std::set<const SkillEffect*> covered;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(::testing::Message() << (c.character == M ? "Mage" : "Archer") << " pick " << c.pick);
        Hero hero(c.character);
        // Calls ApplySkill directly because Apply drops the result. A null here means the case
        // starts from a state the hero never reached, so the whole test ends instead of comparing
        // against a wrong start.
        for (int id : c.before) ASSERT_NE(hero.choices.ApplySkill(c.character, id, hero.stats, hero.vitals), nullptr);
        // The entry depends on the hero's choices as well as the id: the Mage's pick 6 finds Fire
        // Spell after pick 1 but Poison Cloud after pick 2.
        const SkillEffect* effect = FindSkillEffect(c.character, c.pick, hero.view());
        ASSERT_NE(effect, nullptr);
        covered.insert(effect);
        // Has to be taken before the pick is applied. Afterwards the Mage's pick 5 would start
        // from damage 80 and no longer read 50 to 80.
        const std::string text = DescribeSkillEffect(*effect, hero.view());
        for (const char* part : c.shown) EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;

        std::vector<float> was;
        for (const Field& f : Fields()) was.push_back(f.read(hero));
        Apply(hero, c.character, c.pick);
        // Guards against an empty case: if nothing were listed and the pick did nothing, each
        // comparison below would still pass.
        bool changed = false;
        for (size_t i = 0; i < Fields().size(); ++i) {
            const Field& f = Fields()[i];
            const Change* expected = nullptr;
            for (const Change& ch : c.changes)
                if (std::string(ch.field) == f.name) expected = &ch;
            const float now = f.read(hero);
            changed = changed || now != was[i];
            if (expected == nullptr) {
                EXPECT_FLOAT_EQ(now, was[i]) << f.name << " is not this pick's";
                continue;
            }
            // Checking the old value too shows that the earlier picks left the hero where the case
            // says. The tolerance absorbs rounding but stays well below the smallest steps, such
            // as 0.00375 to 0.0045 for the poison.
            EXPECT_NEAR(was[i], expected->before, 1e-5f) << f.name << " before";
            EXPECT_NEAR(now, expected->after, 1e-5f) << f.name << " after";
        }
        EXPECT_TRUE(changed) << "the pick changes the hero";
    }
    // Every entry of the table was played by a case above.
    for (const SkillEffect& e : SkillTable())
        EXPECT_TRUE(covered.count(&e)) << e.name << " (class " << e.character << ", pick " << e.id << ")";
}

// A null result is how both functions say that a pick has no effect. Only that result is checked
// here, not the hero's values.
TEST(SkillTable, AnUpgradeOfASlotNotPickedAndTheWarriorsPicksChangeNothing) {
    const int warrior = static_cast<int>(Character::Warrior);
    for (int id : {0, 1, 5, 10, 14}) {
        Hero hero(warrior);
        EXPECT_EQ(hero.choices.ApplySkill(warrior, id, hero.stats, hero.vitals), nullptr) << id;
    }
    // One hero serves for all five ids, because looking an effect up applies nothing. They are the
    // upgrades of the three actives and the two passives, and this Archer has picked none of
    // those.
    Hero archer(A);
    for (int id : {5, 6, 7, 14, 15}) EXPECT_EQ(FindSkillEffect(A, id, archer.view()), nullptr) << id;
}

// The upgrades that rise towards a cap stop there, and the numbers shown follow what is applied.
TEST(SkillTable, StarlightsSlowStopsAtSeventyPercentWhileItsTimeGoesOn) {
    Hero hero(M);
    for (int id : {0, 10, 1, 13, 3}) Apply(hero, M, id);
    // The slow starts at 0.3 and gains 0.1 each time, so the fourth upgrade reaches 0.7 and the
    // last two would make it 0.9 without the cap. The time has no such stop over these six: 2 + 6
    // * 0.5 = 5.
    for (int i = 0; i < 6; ++i) Apply(hero, M, skill::kSecondPassiveUpgrade);
    EXPECT_FLOAT_EQ(hero.stats.boltSlowAmount, 0.7f);
    EXPECT_FLOAT_EQ(hero.stats.boltSlowDuration, 5.0f);
    // The pointer can be used unchecked because pick 13 was made above, so upgrade 15 has an
    // entry. A seventh upgrade would leave the slow at 70 and bring the time to 5.5, and the text
    // must say so before it is applied.
    const std::string text = DescribeSkillEffect(*FindSkillEffect(M, 15, hero.view()), hero.view());
    EXPECT_NE(text.find("slow 70 \u2192 70 %"), std::string::npos) << text;
    EXPECT_NE(text.find("slowed 5 \u2192 5.5 s"), std::string::npos) << text;
}

TEST(SkillTable, ValuesAreShownWithTheirUnitsAndAtMostTwoDecimals) {
    struct Row {
        float value;
        StatFormat format;
        const char* shown;
    };
    // The format's number multiplies the value before rounding: 0.00375 * 1000 gives 3.75 and
    // 0.015 * 50 gives 0.75. The value just under 0.6 stands for what float subtraction leaves and
    // must still read 0.6. Trailing zeros are dropped, so 15 has no decimals, and a tiny negative
    // value reads 0 without a minus sign.
    const Row rows[] = {
        {0.9f, {1, " s"}, "0.9 s"},  {0.6f - 0.0000001f, {1, " s"}, "0.6 s"},
        {15, {1, " s"}, "15 s"},     {0.00375f, {1000, " %/s"}, "3.75 %/s"},
        {0.2f, {100, " %"}, "20 %"}, {0.015f, {50, " HP/s"}, "0.75 HP/s"},
        {-0.0001f, {1, ""}, "0"},
    };
    for (const Row& r : rows) EXPECT_EQ(FormatStat(r.value, r.format), r.shown);
}

}  // namespace
}  // namespace lf::testing
