/*
 * Tracks health against game time passed in by the caller: ApplyClass sets the starting value that
 * Refill copies into health, and the time TakeHit stores holds back both further hits and
 * Regenerate.
 */
#include "heroes/hero_vitals.h"

#include <algorithm>

namespace lf {

void HeroVitals::ApplyClass(int character) {
    // Overwrites whatever regeneration LevelBonus has added.
    healthRegen = 0.005f;
    recoveryDelay = 3.0f;
    removedPercent = 0.0f;
    timeInvulnerable = 1.0f;
    switch (character) {
        case 1: Initialhealth = 130; break;  // Warrior
        case 2: Initialhealth = 120; break;  // Archer
        default: Initialhealth = 100; break;  // Mage
    }
}

void HeroVitals::Refill() {
    maxHealth = Initialhealth;
    health = static_cast<float>(Initialhealth);
}

bool HeroVitals::TakeHit(float damage, float now) {
    if (!(now > timeSinceAttacked + timeInvulnerable)) return false;
    // removedPercent is a fraction: 0.25 turns 20 damage into 15.
    health -= (1.0f - removedPercent) * damage;
    timeSinceAttacked = now;
    return true;
}

bool HeroVitals::Regenerate(float now) {
    if (!(health < static_cast<float>(maxHealth)) || !(now > timeSinceAttacked + recoveryDelay)) return false;
    // Without this, a mark left at 100 would keep a climb from 80 unreported all the way to a
    // maximum of 100.
    if (previousHealth > health + 0.4f) previousHealth = health;  // hit since the last display
    health += healthRegen;  // not clamped: the last tick may overshoot by less than one step
    if (!(health > previousHealth + 0.3f)) return false;
    previousHealth = health;
    return true;
}

void HeroVitals::Heal(float amount) { health = std::min(health + amount, static_cast<float>(maxHealth)); }

void HeroVitals::LevelBonus() {
    // Current and maximum health rise together: 60 of 100 becomes 65 of 105.
    health += kLevelUpHealth;
    maxHealth += static_cast<int>(kLevelUpHealth);
    healthRegen += kLevelUpRegen;
}

}  // namespace lf
