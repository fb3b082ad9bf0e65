/*
 * Turns kills into levels and levels into skill picks. GainExp counts points up to ExpNeeded and
 * raises the level, PickFitsSchedule ties each skill to its place in the pick order, and
 * ApplySkill changes the caller's stats and vitals through the skill table.
 */
#include "heroes/hero_progression.h"

#include <cmath>

#include "heroes/ability_stats.h"
#include "heroes/hero_vitals.h"
#include "heroes/skill_table.h"

namespace lf {

int HeroProgression::ExpNeeded(int level) {
    // Single precision on purpose: the rounding of the float result is what lands need(5) on 24
    // and need(7) on 41.
    const float l = static_cast<float>(level);
    const float need = 1.3f * l + 0.6f * l * l + 2.5f;
    // Level 1 gives 1.3 + 0.6 + 2.5 = 4.4, so 4 points; level 2 gives 7.5, so 7.
    return static_cast<int>(std::floor(need));
}

bool HeroProgression::PickFitsSchedule(int k, int id) {
    switch (id) {
        case 0: return k == 0;
        case 10:
        case 11: return k == 1;
        case 1:
        case 2: return k == 2;
        case 12:
        case 13: return k == 3;
        case 3:
        case 4: return k == 4;
        case 14:
        case 15: return k >= 5 && k % 2 == 1;
        case 5:
        case 6:
        case 7: return k >= 6 && k % 2 == 0;
        default: return false;
    }
}

void HeroProgression::Reset() {
    exp = 0;
    level = 1;
    picks = 0;
}

bool HeroProgression::GainExp() {
    exp += 1;
    // Points rise by one from 0, so equality cannot step over the threshold.
    if (exp != ExpNeeded(level)) return false;
    exp = 0;
    level += 1;
    return true;
}

float HeroProgression::ExpFraction() const {
    return static_cast<float>(exp) / static_cast<float>(ExpNeeded(level));
}

const SkillEffect* HeroProgression::ApplySkill(int character, int id, AbilityStats& stats, HeroVitals& vitals) {
    // The lookup gets a read-only target; only a found entry is applied.
    const SkillEffect* effect = FindSkillEffect(character, id, ConstSkillTarget{stats, *this, vitals});
    if (effect != nullptr) ApplySkillEffect(*effect, SkillTarget{stats, *this, vitals});
    return effect;
}

}  // namespace lf
