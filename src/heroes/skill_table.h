#pragma once
// What every skill pick does, as one table: the hero applies an entry's changes to its values, and
// the level-up panel writes the pick's description from the same entry, with each value as it is
// now and as the pick leaves it. Nothing else states a pick's numbers.
//
// An entry belongs to a class and a skill id; an upgrade entry also names the slot choice it
// needs (the fire spell's upgrade needs `active2` = 1). Ids without an entry for the hero's
// class and choices change nothing (the Warrior's picks, an upgrade of a slot not picked).

#include <string>
#include <vector>

namespace lf {

struct AbilityStats;
class HeroProgression;
class HeroVitals;

// A hero value a pick can change.
enum class HeroStat {
    BasicDamage, BasicCooldown, BasicRange, BasicSpeed, BasicPush,
    SkillshotDamage, AOEDamage, AOEDuration, SpellSlowDuration, SpellSlowAmount, SpellRange, SpellSpeed,
    Spell1Push, Spell1Cooldown,
    Spell2Damage, Spell2Stun, Spell2Push, Spell2Cooldown, TrapDuration,
    CritChance, PiercingArrows, PiercingChance, BlackArrows, BlackArrowBonus, FireArrows, FireArrowDPS,
    SpellPower, CooldownFactor, BoltSlowAmount, BoltSlowDuration, PowerShotDamage, PowerShotPush,
    MaxHealth, HealthRegen,
    Active1, Active2, Active3, Pasive1, Pasive2,
};

// How a value is shown: value × scale, with up to two decimals, then the unit.
struct StatFormat {
    float scale = 1.0f;
    const char* unit = "";
};

enum class StatOp { Set, Add, Multiply };

struct StatChange {
    HeroStat stat;
    StatOp op;
    float value;
    const char* label = nullptr;  // how the description names it; null: not shown (choices, switches)
    StatFormat format{};
    float limit = 1e9f;           // an Add stops here (slows stay below a full stop)
};

// The HUD button a pick shows.
enum class SkillButton { None, Basic, Spell1, SpellPoison, Spell2 };

struct SkillEffect {
    int character = 0;  // 0 Mage, 2 Archer
    int id = 0;
    // The choice an upgrade needs: `needs` must hold `needValue` (HeroStat::Active1..Pasive2).
    bool conditional = false;
    HeroStat needs = HeroStat::Active1;
    int needValue = 0;
    const char* name = "";   // the skill as the panel names it: "Air bolt"
    bool unlocks = false;    // a new skill: the description shows its values, not a change
    const char* what = nullptr;  // a new skill's one-line summary
    SkillButton button = SkillButton::None;
    const char* icon = nullptr;  // the button's icon when it differs from the built one
    std::vector<StatChange> changes;
};

// The hero's parts a pick reads and changes.
struct SkillTarget {
    AbilityStats& stats;
    HeroProgression& choices;
    HeroVitals& vitals;
};
struct ConstSkillTarget {
    const AbilityStats& stats;
    const HeroProgression& choices;
    const HeroVitals& vitals;
};

float ReadStat(const ConstSkillTarget& hero, HeroStat stat);
void WriteStat(const SkillTarget& hero, HeroStat stat, float value);

// Every entry, Mage first, then Archer.
const std::vector<SkillEffect>& SkillTable();
// The entry pick `id` applies for this class and these choices; null when it changes nothing.
const SkillEffect* FindSkillEffect(int character, int id, const ConstSkillTarget& hero);
// The value `change` leaves, from `before`.
float ChangedValue(const StatChange& change, float before);
// Applies the entry's changes (a raised maximum health also raises the health by as much).
void ApplySkillEffect(const SkillEffect& effect, const SkillTarget& hero);
// "Air bolt\ndamage 50 → 80\npush 15 → 25"; a new skill: "Fire spell (new)\n<what>\nimpact 60 …".
std::string DescribeSkillEffect(const SkillEffect& effect, const ConstSkillTarget& hero);
// A value as the panel shows it: 0.72 s, 20 %, 3.75 %/s (value × scale, up to two decimals).
std::string FormatStat(float value, const StatFormat& format);
// The card name of pick `id` for a class (the panel's boxes), or null when it has none.
const char* SkillCardName(int character, int id);

}  // namespace lf
