/*
 * Holds the skill picks of the Mage and the Archer as rows of stat changes, and finds, applies and
 * describes them. FindSkillEffect chooses a row by class, id and, for upgrades, by the choices the
 * hero has already made. ApplySkillEffect and DescribeSkillEffect both work out new values with
 * ReadStat and ChangedValue, so a card shows what the pick would give; only applying goes on to
 * WriteStat. The rows are tied together through the hero's choice stats: a new ability or passive
 * writes one, and its upgrades test it. The table itself is built once and then only read.
 */
#include "heroes/skill_table.h"

#include <cmath>

#include <fmt/format.h>

#include "heroes/ability_stats.h"
#include "heroes/hero_progression.h"
#include "heroes/hero_vitals.h"
#include "shared/codes.h"

namespace lf {

namespace {

// How the panel shows each kind of value.
constexpr StatFormat kPlain{1.0f, ""};
// The unit starts with a space because FormatStat appends it directly to the number.
constexpr StatFormat kSeconds{1.0f, " s"};
// A stored 0.3 is shown as 30 %. DescribeSkillEffect recognises percentages by the first two
// characters of the unit, so a change to this text also affects whether a raise is spelled out.
constexpr StatFormat kPercent{100.0f, " %"};
// Burn and poison take a fraction of the zombie's maximum health every 0.1 s: shown per second.
constexpr StatFormat kHealthPerSecond{1000.0f, " %/s"};
constexpr StatFormat kHitPoints{1.0f, " HP"};
// Regeneration is per physics tick (50 a second).
constexpr StatFormat kRegen{50.0f, " HP/s"};

constexpr int kMage = static_cast<int>(Character::Mage);
constexpr int kArcher = static_cast<int>(Character::Archer);

// Gives the change a label, which is what puts it on the card. The default limit lies far above
// any value in the table and so means no cap; only Add looks at it.
StatChange Shown(HeroStat stat, StatOp op, float value, const char* label, StatFormat format = kPlain,
                 float limit = 1e9f) {
    return StatChange{stat, op, value, label, format, limit};
}
// Has no label, so DescribeSkillEffect passes over it. Used for choice values, flags and numbers
// that the player is not told about.
StatChange Hidden(HeroStat stat, float value) { return StatChange{stat, StatOp::Set, value}; }
StatChange Set(HeroStat stat, float value, const char* label, StatFormat format = kPlain) {
    return Shown(stat, StatOp::Set, value, label, format);
}
// Adds to whatever the hero has, so a negative value lowers it: the Volley upgrade's -2 takes a
// cooldown of 10 s to 8 s. The limit holds back rises only.
StatChange Add(HeroStat stat, float value, const char* label, StatFormat format = kPlain, float limit = 1e9f) {
    return Shown(stat, StatOp::Add, value, label, format, limit);
}

// The unlock mark makes the card say that the ability is new and list plain values instead of
// before and after. The button is what SkillUpgraded reports to the HUD once the pick is applied.
SkillEffect New(int character, int id, const char* name, const char* what, SkillButton button,
                std::vector<StatChange> changes, const char* icon = nullptr) {
    SkillEffect e;
    e.character = character;
    e.id = id;
    e.name = name;
    e.unlocks = true;
    e.what = what;
    e.button = button;
    e.icon = icon;
    e.changes = std::move(changes);
    return e;
}
// Not marked as an unlock and given no button, so its card compares the values before and after.
SkillEffect Passive(int character, int id, const char* name, const char* what, std::vector<StatChange> changes) {
    SkillEffect e;
    e.character = character;
    e.id = id;
    e.name = name;
    e.what = what;
    e.changes = std::move(changes);
    return e;
}
// Applies only while the stat in needs equals needValue. Rows may therefore share an id:
// kFirstSpellUpgrade improves Fire Spell when Active2 is 1 and Poison Cloud when it is 2.
SkillEffect Upgrade(int character, int id, HeroStat needs, int needValue, const char* name,
                    std::vector<StatChange> changes) {
    SkillEffect e;
    e.character = character;
    e.id = id;
    e.conditional = true;
    e.needs = needs;
    e.needValue = needValue;
    e.name = name;
    e.changes = std::move(changes);
    return e;
}

using S = HeroStat;

// The choice value a row writes and the needValue of its upgrades have to agree, or the upgrade is
// not found. Active2 and Active3 also decide which attack FirePendingAttacks fires, so their
// numbers cannot be changed here alone. The changes of a row are applied and printed in the order
// they are listed.
std::vector<SkillEffect> MakeTable() {
    std::vector<SkillEffect> t;
    // --- Mage ---------------------------------------------------------------------------------
    t.push_back(New(kMage, skill::kBasicAttack, "Air Bolt", "A gust that hits and pushes the first zombie",
                    SkillButton::Basic,
                    {Set(S::BasicDamage, 50, "damage"), Set(S::BasicPush, 15, "push"),
                     Set(S::BasicCooldown, 0.9f, "cooldown", kSeconds), Hidden(S::BasicSpeed, 70),
                     Hidden(S::Active1, 0)}));
    // The burn of 0.007 reads as 7 %/s on the card. Without any boost, a zombie burning for the
    // full 6 s would lose 42 % of its maximum health.
    t.push_back(New(kMage, skill::kFirstSpellA, "Fire Spell", "A fireball that bursts into a burning, slowing area",
                    SkillButton::Spell1,
                    {Set(S::SkillshotDamage, 60, "impact"), Set(S::AOEDamage, 0.007f, "burn", kHealthPerSecond),
                     Set(S::AOEDuration, 6, "burning", kSeconds), Set(S::SpellSlowAmount, 0.3f, "slow", kPercent),
                     Hidden(S::SpellSlowDuration, 2.5f), Hidden(S::Spell1Push, 10),
                     Set(S::Spell1Cooldown, 15, "cooldown", kSeconds), Hidden(S::SpellSpeed, 75),
                     Hidden(S::SpellRange, 9), Hidden(S::Active2, 1)}));
    // Overwrites the same burn, slow and cooldown stats as Fire Spell, which is why these are Set
    // and not Add. The poison of 0.00375 reads as 3.75 %/s.
    t.push_back(New(kMage, skill::kFirstSpellB, "Poison Cloud", "A cloud that flies through zombies, poisons and slows them",
                    SkillButton::SpellPoison,
                    {Set(S::AOEDamage, 0.00375f, "poison", kHealthPerSecond),
                     Set(S::SpellSlowAmount, 0.5f, "slow", kPercent), Set(S::SpellSlowDuration, 4, "slowed", kSeconds),
                     Set(S::Spell1Cooldown, 20, "cooldown", kSeconds), Hidden(S::Spell1Push, 30),
                     Hidden(S::SpellRange, 20), Hidden(S::SpellSpeed, 50), Hidden(S::Active2, 2)}));
    t.push_back(New(kMage, skill::kSecondSpellA, "Ice Spell", "Freezes every zombie around you", SkillButton::Spell2,
                    {Set(S::Spell2Damage, 100, "damage"), Set(S::Spell2Stun, 3, "frozen", kSeconds),
                     Hidden(S::Spell2Push, 30), Set(S::Spell2Cooldown, 20, "cooldown", kSeconds),
                     Hidden(S::Active3, 3)},
                    "hud/icon_freeze"));
    // The trap the Archer also has, as a rune: set and forget, several can lie at once.
    t.push_back(New(kMage, skill::kSecondSpellB, "Rune Trap", "A rune at your feet holds the first zombie to step on it",
                    SkillButton::Spell2,
                    {Set(S::Spell2Damage, 120, "damage"), Set(S::Spell2Stun, 3, "held", kSeconds),
                     Hidden(S::Spell2Push, 3), Set(S::TrapDuration, 90, "lasts", kSeconds),
                     Set(S::Spell2Cooldown, 10, "cooldown", kSeconds), Hidden(S::Active3, 4)},
                    "hud/icon_trap"));
    t.push_back(Upgrade(kMage, skill::kBasicUpgrade, S::Active1, 0, "Air Bolt",
                        {Add(S::BasicDamage, 30, "damage"), Add(S::BasicPush, 10, "push")}));
    // Adds to what the unlock set: the burn goes from 7 to 10 %/s, the burning from 6 to 8 s and
    // the slow from 30 to 50 %.
    t.push_back(Upgrade(kMage, skill::kFirstSpellUpgrade, S::Active2, 1, "Fire Spell",
                        {Add(S::AOEDamage, 0.003f, "burn", kHealthPerSecond), Add(S::AOEDuration, 2, "burning", kSeconds),
                         Add(S::SpellSlowAmount, 0.2f, "slow", kPercent), Add(S::Spell1Push, 10, "push")}));
    t.push_back(Upgrade(kMage, skill::kFirstSpellUpgrade, S::Active2, 2, "Poison Cloud",
                        {Add(S::AOEDamage, 0.00075f, "poison", kHealthPerSecond)}));
    t.push_back(Upgrade(kMage, skill::kSecondSpellUpgrade, S::Active3, 3, "Ice Spell",
                        {Add(S::Spell2Damage, 50, "damage"), Add(S::Spell2Stun, 1, "frozen", kSeconds),
                         Add(S::Spell2Push, 10, "push")}));
    t.push_back(Upgrade(kMage, skill::kSecondSpellUpgrade, S::Active3, 4, "Rune Trap",
                        {Add(S::Spell2Damage, 60, "damage"), Add(S::Spell2Stun, 1, "held", kSeconds)}));
    // Pasive1 records which of the two first passives was taken, 0 here and 1 for Vitality, and so
    // which kFirstPassiveUpgrade row will match later.
    t.push_back(Passive(kMage, skill::kFirstPassiveA, "Arcane Mind", "Every spell of yours hits harder",
                        {Add(S::SpellPower, 0.25f, "spell damage", kPercent), Hidden(S::Pasive1, 0)}));
    // WriteStat also adds the 40 to the present health. The regeneration of 0.01 a tick raises the
    // shown figure by 0.5 HP/s.
    t.push_back(Passive(kMage, skill::kFirstPassiveB, "Vitality", "More health, and it comes back faster",
                        {Add(S::MaxHealth, 40, "health", kHitPoints), Add(S::HealthRegen, 0.01f, "regeneration", kRegen),
                         Hidden(S::Pasive1, 1)}));
    t.push_back(Passive(kMage, skill::kSecondPassiveA, "Runes", "Every spell is ready again sooner",
                        {Shown(S::CooldownFactor, StatOp::Multiply, 0.8f, "cooldowns", kPercent), Hidden(S::Pasive2, 2)}));
    t.push_back(Passive(kMage, skill::kSecondPassiveB, "Starlight", "Air bolts slow the zombies they hit",
                        {Set(S::BoltSlowAmount, 0.3f, "slow", kPercent), Set(S::BoltSlowDuration, 2, "slowed", kSeconds),
                         Hidden(S::Pasive2, 3)}));
    t.push_back(Upgrade(kMage, skill::kFirstPassiveUpgrade, S::Pasive1, 0, "Arcane Mind",
                        {Add(S::SpellPower, 0.15f, "spell damage", kPercent)}));
    t.push_back(Upgrade(kMage, skill::kFirstPassiveUpgrade, S::Pasive1, 1, "Vitality",
                        {Add(S::MaxHealth, 25, "health", kHitPoints), Add(S::HealthRegen, 0.005f, "regeneration", kRegen)}));
    // Factors compound: after the 0.8 of the first pick this gives 0.72, not 0.7, and the card
    // goes from 80 to 72 %.
    t.push_back(Upgrade(kMage, skill::kSecondPassiveUpgrade, S::Pasive2, 2, "Runes",
                        {Shown(S::CooldownFactor, StatOp::Multiply, 0.9f, "cooldowns", kPercent)}));
    // The slow stops at its limit: 0.3 rises through 0.4, 0.5 and 0.6 to 0.7 and stays there. The
    // duration has no limit and gains half a second each time.
    t.push_back(Upgrade(kMage, skill::kSecondPassiveUpgrade, S::Pasive2, 3, "Starlight",
                        {Add(S::BoltSlowAmount, 0.1f, "slow", kPercent, 0.7f),
                         Add(S::BoltSlowDuration, 0.5f, "slowed", kSeconds)}));

    // --- Archer -------------------------------------------------------------------------------
    t.push_back(New(kArcher, skill::kBasicAttack, "Arrows", "Quick arrows that fly far", SkillButton::Basic,
                    {Set(S::BasicDamage, 60, "damage"), Hidden(S::BasicSpeed, 110), Hidden(S::BasicPush, 30),
                     Set(S::BasicRange, 17, "range"), Set(S::BasicCooldown, 0.7f, "cooldown", kSeconds),
                     Hidden(S::Active1, 0)}));
    // Sets no damage, because ShootArrow gives the volley's arrows the basic arrow's stats; the
    // basic upgrade's 30 extra damage therefore counts for each of the nine.
    t.push_back(New(kArcher, skill::kFirstSpellA, "Volley", "Nine arrows in a fan, each one a full arrow",
                    SkillButton::Spell1, {Set(S::Spell1Cooldown, 10, "cooldown", kSeconds), Hidden(S::Active2, 1)},
                    "hud/icon_volley"));
    // Has damage and push of its own, so the basic arrow's upgrades leave them alone.
    t.push_back(New(kArcher, skill::kFirstSpellB, "Power Shot", "One heavy arrow that pierces the whole line",
                    SkillButton::Spell1,
                    {Set(S::PowerShotDamage, 180, "damage"), Set(S::PowerShotPush, 60, "push"),
                     Set(S::Spell1Cooldown, 6, "cooldown", kSeconds), Hidden(S::Active2, 2)},
                    "hud/icon_power_shot"));
    // For the Archer 3 is the trap and 4 the freeze, the reverse of the Mage's rows.
    // FirePendingAttacks makes the same swap by class, so the two have to stay in step.
    t.push_back(New(kArcher, skill::kSecondSpellA, "Trap", "A trap at your feet holds the first zombie to step in",
                    SkillButton::Spell2,
                    {Set(S::Spell2Damage, 120, "damage"), Set(S::Spell2Stun, 3, "held", kSeconds),
                     Hidden(S::Spell2Push, 3), Set(S::TrapDuration, 90, "lasts", kSeconds),
                     Set(S::Spell2Cooldown, 10, "cooldown", kSeconds), Hidden(S::Active3, 3)},
                    "hud/icon_trap"));
    // The Mage's freeze, cast from the bow hand.
    t.push_back(New(kArcher, skill::kSecondSpellB, "Frost Nova", "Freezes every zombie around you", SkillButton::Spell2,
                    {Set(S::Spell2Damage, 100, "damage"), Set(S::Spell2Stun, 3, "frozen", kSeconds),
                     Hidden(S::Spell2Push, 30), Set(S::Spell2Cooldown, 20, "cooldown", kSeconds),
                     Hidden(S::Active3, 4)},
                    "hud/icon_freeze"));
    t.push_back(Upgrade(kArcher, skill::kBasicUpgrade, S::Active1, 0, "Arrows",
                        {Add(S::BasicDamage, 30, "damage"), Add(S::BasicCooldown, -0.1f, "cooldown", kSeconds)}));
    t.push_back(Upgrade(kArcher, skill::kFirstSpellUpgrade, S::Active2, 1, "Volley",
                        {Add(S::Spell1Cooldown, -2, "cooldown", kSeconds)}));
    t.push_back(Upgrade(kArcher, skill::kFirstSpellUpgrade, S::Active2, 2, "Power Shot",
                        {Add(S::PowerShotDamage, 60, "damage")}));
    t.push_back(Upgrade(kArcher, skill::kSecondSpellUpgrade, S::Active3, 3, "Trap",
                        {Add(S::Spell2Damage, 60, "damage"), Add(S::Spell2Stun, 1, "held", kSeconds)}));
    t.push_back(Upgrade(kArcher, skill::kSecondSpellUpgrade, S::Active3, 4, "Frost Nova",
                        {Add(S::Spell2Damage, 50, "damage"), Add(S::Spell2Stun, 1, "frozen", kSeconds),
                         Add(S::Spell2Push, 10, "push")}));
    // BlackArrows is a flag: WriteStat turns the 1 into true. The bonus is a stat of its own, so
    // the upgrade can raise it from 30 to 60 without touching the flag.
    t.push_back(Passive(kArcher, skill::kFirstPassiveA, "Black Arrows", "Every arrow that is not critical hits harder",
                        {Hidden(S::BlackArrows, 1), Set(S::BlackArrowBonus, 30, "bonus damage"), Hidden(S::Pasive1, 0)}));
    t.push_back(Passive(kArcher, skill::kFirstPassiveB, "Critical", "Arrows may hit for double damage",
                        {Add(S::CritChance, 0.2f, "chance", kPercent), Hidden(S::Pasive1, 1)}));
    t.push_back(Passive(kArcher, skill::kSecondPassiveA, "Piercing", "Arrows may pass through a zombie to the next",
                        {Hidden(S::PiercingArrows, 1), Set(S::PiercingChance, 0.7f, "chance", kPercent),
                         Hidden(S::Pasive2, 2)}));
    t.push_back(Passive(kArcher, skill::kSecondPassiveB, "Fire Arrows", "Arrows set the zombies they hit on fire",
                        {Hidden(S::FireArrows, 1), Set(S::FireArrowDPS, 0.007f, "burn", kHealthPerSecond),
                         Hidden(S::Pasive2, 3)}));
    t.push_back(Upgrade(kArcher, skill::kFirstPassiveUpgrade, S::Pasive1, 0, "Black Arrows",
                        {Add(S::BlackArrowBonus, 30, "bonus damage")}));
    t.push_back(Upgrade(kArcher, skill::kFirstPassiveUpgrade, S::Pasive1, 1, "Critical",
                        {Add(S::CritChance, 0.2f, "chance", kPercent)}));
    t.push_back(Upgrade(kArcher, skill::kSecondPassiveUpgrade, S::Pasive2, 2, "Piercing",
                        {Add(S::PiercingChance, 0.4f, "chance", kPercent)}));
    t.push_back(Upgrade(kArcher, skill::kSecondPassiveUpgrade, S::Pasive2, 3, "Fire Arrows",
                        {Add(S::FireArrowDPS, 0.003f, "burn", kHealthPerSecond)}));
    return t;
}

// Rounds to the nearest whole number instead of cutting off, so a float sum that lands just below
// one, such as 89.99999, is stored as 90 and not 89.
int Rounded(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// Gives every stat as a float, so that the table needs only one kind of change: whole numbers are
// converted and flags read as 1 or 0. A new HeroStat needs a case both here and in WriteStat;
// without them it reads as 0 and what is written to it is dropped.
float ReadStat(const ConstSkillTarget& h, HeroStat stat) {
    const AbilityStats& s = h.stats;
    const HeroProgression& c = h.choices;
    switch (stat) {
        case S::BasicDamage: return static_cast<float>(s.basicDamage);
        case S::BasicCooldown: return s.basicCooldown;
        case S::BasicRange: return s.basicRange;
        case S::BasicSpeed: return s.basicSpeed;
        case S::BasicPush: return static_cast<float>(s.basicPush);
        case S::SkillshotDamage: return static_cast<float>(s.skillshotDamage);
        case S::AOEDamage: return s.AOEDamage;
        case S::AOEDuration: return s.AOEDuration;
        case S::SpellSlowDuration: return s.SpellSlowDuration;
        case S::SpellSlowAmount: return s.SpellSlowAmount;
        case S::SpellRange: return s.spellRange;
        case S::SpellSpeed: return s.spellSpeed;
        case S::Spell1Push: return static_cast<float>(s.spell1Push);
        case S::Spell1Cooldown: return s.spell1Cooldown;
        case S::Spell2Damage: return static_cast<float>(s.spell2Damage);
        case S::Spell2Stun: return s.spell2Stun;
        case S::Spell2Push: return static_cast<float>(s.spell2Push);
        case S::Spell2Cooldown: return s.spell2Cooldown;
        case S::TrapDuration: return s.trapDuration;
        case S::CritChance: return s.critChance;
        case S::PiercingArrows: return s.piercingArrows ? 1.0f : 0.0f;
        case S::PiercingChance: return s.piercingChance;
        case S::BlackArrows: return s.blackArrows ? 1.0f : 0.0f;
        case S::BlackArrowBonus: return static_cast<float>(s.blackArrowBonus);
        case S::FireArrows: return s.fireArrows ? 1.0f : 0.0f;
        case S::FireArrowDPS: return s.fireArrowDPS;
        case S::SpellPower: return s.spellPower;
        case S::CooldownFactor: return s.cooldownFactor;
        case S::BoltSlowAmount: return s.boltSlowAmount;
        case S::BoltSlowDuration: return s.boltSlowDuration;
        case S::PowerShotDamage: return static_cast<float>(s.powerShotDamage);
        case S::PowerShotPush: return static_cast<float>(s.powerShotPush);
        case S::MaxHealth: return static_cast<float>(h.vitals.maxHealth);
        case S::HealthRegen: return h.vitals.healthRegen;
        case S::Active1: return static_cast<float>(c.active1);
        case S::Active2: return static_cast<float>(c.active2);
        case S::Active3: return static_cast<float>(c.active3);
        case S::Pasive1: return static_cast<float>(c.pasive1);
        case S::Pasive2: return static_cast<float>(c.pasive2);
    }
    return 0.0f;
}

// The reverse of ReadStat. Fields held as whole numbers are rounded, so a fractional change to one
// of them is not carried over to the next pick. Nothing is clamped here; a cap has to come from
// the limit in the table.
void WriteStat(const SkillTarget& h, HeroStat stat, float v) {
    AbilityStats& s = h.stats;
    HeroProgression& c = h.choices;
    switch (stat) {
        case S::BasicDamage: s.basicDamage = Rounded(v); break;
        case S::BasicCooldown: s.basicCooldown = v; break;
        case S::BasicRange: s.basicRange = v; break;
        case S::BasicSpeed: s.basicSpeed = v; break;
        case S::BasicPush: s.basicPush = Rounded(v); break;
        case S::SkillshotDamage: s.skillshotDamage = Rounded(v); break;
        case S::AOEDamage: s.AOEDamage = v; break;
        case S::AOEDuration: s.AOEDuration = v; break;
        case S::SpellSlowDuration: s.SpellSlowDuration = v; break;
        case S::SpellSlowAmount: s.SpellSlowAmount = v; break;
        case S::SpellRange: s.spellRange = v; break;
        case S::SpellSpeed: s.spellSpeed = v; break;
        case S::Spell1Push: s.spell1Push = Rounded(v); break;
        case S::Spell1Cooldown: s.spell1Cooldown = v; break;
        case S::Spell2Damage: s.spell2Damage = Rounded(v); break;
        case S::Spell2Stun: s.spell2Stun = v; break;
        case S::Spell2Push: s.spell2Push = Rounded(v); break;
        case S::Spell2Cooldown: s.spell2Cooldown = v; break;
        case S::TrapDuration: s.trapDuration = v; break;
        case S::CritChance: s.critChance = v; break;
        // Any value other than zero turns a flag on, matching the 1 and 0 that ReadStat gives.
        case S::PiercingArrows: s.piercingArrows = v != 0.0f; break;
        case S::PiercingChance: s.piercingChance = v; break;
        case S::BlackArrows: s.blackArrows = v != 0.0f; break;
        case S::BlackArrowBonus: s.blackArrowBonus = Rounded(v); break;
        case S::FireArrows: s.fireArrows = v != 0.0f; break;
        case S::FireArrowDPS: s.fireArrowDPS = v; break;
        case S::SpellPower: s.spellPower = v; break;
        case S::CooldownFactor: s.cooldownFactor = v; break;
        case S::BoltSlowAmount: s.boltSlowAmount = v; break;
        case S::BoltSlowDuration: s.boltSlowDuration = v; break;
        case S::PowerShotDamage: s.powerShotDamage = Rounded(v); break;
        case S::PowerShotPush: s.powerShotPush = Rounded(v); break;
        case S::MaxHealth: {
            // More maximum health comes filled: the hero gains what the pick adds.
            const int raised = Rounded(v);
            // Has to run before the maximum is overwritten, since the gain is the difference
            // between the two. A hero at 70 of 100 whose maximum becomes 140 ends at 110 of 140; a
            // lowered maximum would take health away in the same manner.
            h.vitals.health += static_cast<float>(raised - h.vitals.maxHealth);
            h.vitals.maxHealth = raised;
            break;
        }
        case S::HealthRegen: h.vitals.healthRegen = v; break;
        case S::Active1: c.active1 = Rounded(v); break;
        case S::Active2: c.active2 = Rounded(v); break;
        case S::Active3: c.active3 = Rounded(v); break;
        case S::Pasive1: c.pasive1 = Rounded(v); break;
        case S::Pasive2: c.pasive2 = Rounded(v); break;
    }
}

// Built at the first call, and the language guarantees that this happens once even if threads race
// for it. The vector is not changed afterwards, so the row pointers that FindSkillEffect returns
// stay valid while the game runs.
const std::vector<SkillEffect>& SkillTable() {
    static const std::vector<SkillEffect> table = MakeTable();
    return table;
}

// Returns the first row that fits, so two rows that can match at the same time would hide the
// later one. An upgrade matches only with the right choice made: for a Mage with Active2 at 2,
// kFirstSpellUpgrade passes over the Fire Spell row and gives Poison Cloud. Null means that this
// hero has no such pick, and callers have to check for it.
const SkillEffect* FindSkillEffect(int character, int id, const ConstSkillTarget& hero) {
    for (const SkillEffect& e : SkillTable())
        if (e.character == character && e.id == id &&
            (!e.conditional || Rounded(ReadStat(hero, e.needs)) == e.needValue))
            return &e;
    return nullptr;
}

// Only computes and writes nothing, which lets a card preview a pick with the same sum that
// applying it uses.
float ChangedValue(const StatChange& change, float before) {
    switch (change.op) {
        case StatOp::Set: return change.value;
        case StatOp::Multiply: return before * change.value;
        case StatOp::Add: {
            // With a limit of 0.7, 0.65 + 0.1 gives 0.7, while a value already at 0.8 stays at 0.8
            // instead of being pulled down.
            const float after = before + change.value;
            // A limit caps a rising value; one already past it stays where it is.
            if (change.value > 0.0f && after > change.limit) return before > change.limit ? before : change.limit;
            return after;
        }
    }
    return before;
}

// Does not look at the row's condition again. The row should come from FindSkillEffect for this
// same hero, or an upgrade could land on an ability that was not chosen.
void ApplySkillEffect(const SkillEffect& effect, const SkillTarget& hero) {
    const ConstSkillTarget view{hero.stats, hero.choices, hero.vitals};
    for (const StatChange& c : effect.changes) WriteStat(hero, c.stat, ChangedValue(c, ReadStat(view, c.stat)));
}

std::string FormatStat(float value, const StatFormat& format) {
    // The two fixed decimals guarantee a point in the text, so stripping zeros cannot eat into the
    // whole part: 100 becomes 100.00, then 100. with its point, then 100.
    std::string text = fmt::format("{:.2f}", value * format.scale);
    // Up to two decimals, trailing zeros dropped: 0.9, 0.72, 15.
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A small negative value such as -0.001 prints as -0.00 and is stripped down to -0.
    if (text == "-0") text = "0";
    return text + format.unit;
}

// Describes the pick against the hero as it is now, so it has to be called before the pick is
// applied; afterwards the before column would already hold the new values. The name comes first,
// then the explanation if there is one, then a line for each labelled change, such as damage going
// from 50 to 80 for the first Air Bolt upgrade.
std::string DescribeSkillEffect(const SkillEffect& effect, const ConstSkillTarget& hero) {
    std::string text = effect.name;
    if (effect.unlocks) text += " (new)";
    if (effect.what != nullptr) fmt::format_to(std::back_inserter(text), "\n{}", effect.what);
    for (const StatChange& c : effect.changes) {
        if (c.label == nullptr) continue;
        const float before = ReadStat(hero, c.stat);
        // Goes through the limit as well: a slow already at its cap shows the same number twice,
        // and the added part is left out because nothing was gained.
        const float after = ChangedValue(c, before);
        if (effect.unlocks) {
            // An unlock shows only the resulting value, since what the stat held before does not
            // describe the new ability.
            fmt::format_to(std::back_inserter(text), "\n{} {}", c.label, FormatStat(after, c.format));
            continue;
        }
        // Before and after; the unit once, after the second number.
        std::string from = FormatStat(before, StatFormat{c.format.scale, ""});
        // The first number uses the same scale as the second, so the two compare directly although
        // only one carries the unit.
        fmt::format_to(std::back_inserter(text), "\n{} {} \u2192 {}", c.label, from, FormatStat(after, c.format));
        // A raise in percentage points says how many it gives.
        if (c.op == StatOp::Add && c.format.unit[0] == ' ' && c.format.unit[1] == '%' && after != before)
            fmt::format_to(std::back_inserter(text), " (+{})", FormatStat(after - before, c.format));
    }
    return text;
}

// Needs no hero, and so skips the conditional rows: the name of an upgrade depends on the choices
// made, and one id can stand for two. An id that only upgrades use gives null. The name belongs to
// the table and must not be freed.
const char* SkillCardName(int character, int id) {
    for (const SkillEffect& e : SkillTable())
        if (e.character == character && e.id == id && !e.conditional) return e.name;
    return nullptr;
}

}  // namespace lf
