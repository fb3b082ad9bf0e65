#pragma once
// A hero's progression: one experience point per kill, the level it raises, and the skill picks
// that levels pay for. Each pick records its slot's choice and changes the hero's ability stats
// by the skill table; the hero controller shows what a pick unlocks.

namespace lf {

struct AbilityStats;
class HeroVitals;
struct SkillEffect;

class HeroProgression {
public:
    int exp = 0;    // points towards the next level; 0 after each level-up (no carry-over)
    int level = 1;
    int lifesteal = 0;  // health healed per point; no skill raises it
    // Skill choices per slot: -1 (0 for the spells) until the slot is picked.
    int active1 = -1;  // basic attack: 0
    int active2 = 0;   // first spell: 1 or 2
    int active3 = 0;   // second spell: 3 or 4
    int pasive1 = -1;  // first passive: 0 or 1
    int pasive2 = -1;  // second passive: 2 or 3
    // Skill picks made so far, the compulsory first one included. The own hero counts its own;
    // on a LAN host, a teammate's copy counts the picks its owner's phone reported, so the host
    // knows when every player has made the first pick.
    int picks = 0;

    // The pick schedule: whether skill `id` may be the pick made after `picksMade` others (the
    // basic attack first, then passive and spell slots in turn, then upgrades in alternation).
    static bool PickFitsSchedule(int picksMade, int id);
    // Whether this hero may make pick `id` now: one is owed (a pick per level) and it fits the
    // schedule.
    bool PickAllowed(int id) const { return picks < level && PickFitsSchedule(picks, id); }

    // Points needed to leave `level`, computed in single precision and rounded down.
    static int ExpNeeded(int level);
    // The class's start: level 1, no points, no picks.
    void Reset();
    // One point; true when it completed the level (the level is raised).
    bool GainExp();
    // Filled fraction 0..1 of the current level.
    float ExpFraction() const;
    // Skill `id` for class `character` by the skill table (skill_table.h): records the slot's
    // choice and changes the stats (a health passive, the vitals). Returns the entry applied; null
    // when the pick changes nothing (the Warrior's picks, an upgrade of a slot not picked).
    const SkillEffect* ApplySkill(int character, int id, AbilityStats& stats, HeroVitals& vitals);
};

}  // namespace lf
