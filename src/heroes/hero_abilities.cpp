/*
 * Works out press timings and cooldowns for the three ability slots and records pending casts.
 * CastOf and Cooldown only return values; Schedule stores a fire time and raises the slot's flag.
 * The header's due checks need both, and the flag stays up until other code lowers it.
 */
#include "heroes/hero_abilities.h"

#include "shared/codes.h"

namespace lf {

namespace {
constexpr float kMageBasicCast = 0.25f;
constexpr float kWarriorBasicCast = 0.25f;
constexpr float kArcherDraw = 0.15f;
constexpr float kSpell1Cast = 0.3f;
constexpr float kSpell2Cast = 0.4f;
}  // namespace

HeroAbilities::CastTiming HeroAbilities::CastOf(int ability, int character) {
    // Mage is whatever is neither Warrior nor Archer, so an unexpected class number also gets the
    // Mage's animations.
    const bool mage = character != static_cast<int>(Character::Warrior) && character != static_cast<int>(Character::Archer);
    switch (ability) {
        case ability::kBasic:
            if (character == static_cast<int>(Character::Archer)) return {kArcherDraw, false, nullptr};
            if (character == static_cast<int>(Character::Warrior)) return {kWarriorBasicCast, true, nullptr};
            return {kMageBasicCast, true, "MagoShooting"};
        case ability::kFirstSpell: return {kSpell1Cast, true, mage ? "MagoCasting" : nullptr};
        default: return {kSpell2Cast, true, mage ? "MagoFreezing" : nullptr};
    }
}

void HeroAbilities::Schedule(int ability, float at) {
    switch (ability) {
        case ability::kBasic:
            timeToBasic = at;
            ToBasic = true;
            break;
        case ability::kFirstSpell:
            timeToSpell1 = at;
            ToSp1 = true;
            break;
        case ability::kSecondSpell:
            timeToSpell2 = at;
            ToSp2 = true;
            break;
        // An unknown slot schedules nothing here, whereas CastOf and Cooldown treat one as the
        // second spell.
        default: break;
    }
}

float HeroAbilities::Cooldown(int ability) const {
    switch (ability) {
        case ability::kBasic: return stats.basicCooldown * stats.cooldownFactor;
        case ability::kFirstSpell: return stats.spell1Cooldown * stats.cooldownFactor;
        default: return stats.spell2Cooldown * stats.cooldownFactor;
    }
}

}  // namespace lf
