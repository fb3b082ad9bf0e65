/*
 * Judges on the host whether a teammate's ability use fits the class, the picks and the cooldown.
 * HasAbility is a plain rule without state. OffCooldown keeps one slot per ability and changes it
 * only when a use passes, so a refused use does not delay the next.
 */
#include "heroes/cast_check.h"

#include <algorithm>

#include "heroes/hero_progression.h"
#include "shared/codes.h"

namespace lf {

bool CastCheck::HasAbility(int character, const HeroProgression& p, int ability) {
    if (character < 0 || character > 2) return false;
    const bool warrior = character == static_cast<int>(Character::Warrior);
    switch (ability) {
        case ability::kBasic: return p.picks > 0;  // the first pick is always the basic attack
        case ability::kFirstSpell: return !warrior && (p.active2 == 1 || p.active2 == 2);
        case ability::kSecondSpell: return !warrior && (p.active3 == 3 || p.active3 == 4);
        default: return false;
    }
}

bool CastCheck::OffCooldown(int ability, float ownerTime, float now, float cooldown) {
    if (ability < 0 || ability >= static_cast<int>(slots_.size())) return false;
    Slot& s = slots_[static_cast<size_t>(ability)];
    if (s.used && (ownerTime - s.ownerTime < s.cooldown - kClockSlack || now < s.due - kJitter)) return false;
    const float c = std::max(cooldown, 0.0f);  // upgrades can bring a cooldown to 0 and below
    // With a cooldown of 10, a use at host time 100 makes the next due at 110. One arriving at
    // 109.5 passes, but the due time moves to 120, not 119.5, so early arrivals cannot add up.
    s.due = (s.used ? std::max(now, s.due) : now) + c;
    s.used = true;
    s.ownerTime = ownerTime;
    s.cooldown = c;
    return true;
}

}  // namespace lf
