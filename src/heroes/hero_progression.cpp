#include "heroes/hero_progression.h"

#include <cmath>

#include "heroes/ability_stats.h"
#include "shared/codes.h"

namespace lf {

int HeroProgression::ExpNeeded(int level) {
    // Single precision on purpose: the rounding of the float result is what lands need(5) on 24
    // and need(7) on 41.
    const float l = static_cast<float>(level);
    const float need = 1.3f * l + 0.6f * l * l + 2.5f;
    return static_cast<int>(std::floor(need));
}

void HeroProgression::Reset() {
    exp = 0;
    level = 1;
}

bool HeroProgression::GainExp() {
    exp += 1;
    if (exp != ExpNeeded(level)) return false;
    exp = 0;
    level += 1;
    return true;
}

float HeroProgression::ExpFraction() const {
    return static_cast<float>(exp) / static_cast<float>(ExpNeeded(level));
}

HeroProgression::Unlock HeroProgression::ApplySkill(int character, int id, AbilityStats& stats) {
    switch (static_cast<Character>(character)) {
        case Character::Mage: return MageSkill(id, stats);
        case Character::Archer: return ArcherSkill(id, stats);
        default: return Unlock::None;  // the Warrior's picks count but change nothing
    }
}

HeroProgression::Unlock HeroProgression::MageSkill(int id, AbilityStats& s) {
    switch (id) {
        case skill::kBasicAttack:
            s.basicDamage = 50;
            s.basicCooldown = 0.9f;
            s.basicSpeed = 70.0f;
            active1 = 0;
            return Unlock::Basic;
        case skill::kFirstSpellA:
            s.skillshotDamage = 60;
            s.AOEDamage = 0.007f;
            s.AOEDuration = 6.0f;
            s.SpellSlowDuration = 2.5f;
            s.SpellSlowAmount = 0.3f;
            s.spell1Push = 10;
            s.spell1Cooldown = 15.0f;
            s.spellSpeed = 75.0f;
            s.spellRange = 9.0f;
            active2 = 1;
            return Unlock::Spell1;
        case skill::kFirstSpellB:
            s.AOEDamage = 0.00375f;
            s.SpellSlowAmount = 0.5f;
            s.SpellSlowDuration = 4.0f;
            s.spell1Cooldown = 20.0f;
            s.spell1Push = 30;
            s.spellRange = 20.0f;
            s.spellSpeed = 50.0f;
            active2 = 2;
            return Unlock::SpellPoison;
        case skill::kSecondSpellA:
            active3 = 3;
            return Unlock::Spell2;
        case skill::kBasicUpgrade:
            if (active1 == 0) {
                s.basicDamage += 30;
                s.basicPush += 10;
            }
            return Unlock::None;
        case skill::kFirstSpellUpgrade:
            if (active2 == 2) {
                s.AOEDamage += 0.00075f;
            } else if (active2 == 1) {
                s.AOEDuration += 2.0f;
                s.AOEDamage += 0.003f;
                s.SpellSlowAmount += 0.2f;
                s.spell1Push += 10;
            }
            return Unlock::None;
        case skill::kSecondSpellUpgrade:
            if (active3 == 3) {
                s.spell2Damage += 50;
                s.spell2Stun += 1.0f;
                s.spell2Push += 10;
            }
            return Unlock::None;
        default: return Unlock::None;  // 4 and the passives: nothing for the Mage
    }
}

HeroProgression::Unlock HeroProgression::ArcherSkill(int id, AbilityStats& s) {
    switch (id) {
        case skill::kBasicAttack:
            s.basicDamage = 60;
            s.basicSpeed = 110.0f;
            s.basicPush = 30;
            s.basicRange = 17.0f;
            s.basicCooldown = 0.7f;
            active1 = 0;
            return Unlock::Basic;
        case skill::kFirstSpellA:
            active2 = 1;
            s.spell1Cooldown = 10.0f;
            return Unlock::Spell1;
        case skill::kFirstSpellB: active2 = 2; return Unlock::None;
        case skill::kSecondSpellA:
            active3 = 3;
            return Unlock::Spell2;  // the trap is the Archer's second spell: this pick shows it
        case skill::kSecondSpellB: active3 = 4; return Unlock::None;
        case skill::kBasicUpgrade:
            if (active1 == 0) {
                s.basicCooldown -= 0.1f;
                s.basicDamage += 30;
            }
            return Unlock::None;
        case skill::kFirstSpellUpgrade:
            if (active2 == 1) s.spell1Cooldown -= 2.0f;
            return Unlock::None;
        case skill::kFirstPassiveA:
            pasive1 = 0;
            s.blackArrows = true;
            s.blackArrowBonus = 30;
            return Unlock::None;
        case skill::kFirstPassiveB:
            pasive1 = 1;
            s.critChance += 0.2f;
            return Unlock::None;
        case skill::kSecondPassiveA:
            pasive2 = 2;
            s.piercingArrows = true;
            s.piercingChance = 0.7f;
            return Unlock::None;
        case skill::kSecondPassiveB:
            pasive2 = 3;
            s.fireArrows = true;
            s.fireArrowDPS = 0.007f;
            return Unlock::None;
        case skill::kFirstPassiveUpgrade:
            if (pasive1 == 1) s.critChance += 0.2f;
            else if (pasive1 == 0) s.blackArrowBonus += 30;
            return Unlock::None;
        case skill::kSecondPassiveUpgrade:
            if (pasive2 == 3) s.fireArrowDPS += 0.003f;
            else if (pasive2 == 2) s.piercingChance += 0.4f;
            return Unlock::None;
        default: return Unlock::None;  // 7: nothing
    }
}

}  // namespace lf
