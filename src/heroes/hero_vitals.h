#pragma once
// A hero's health and recovery: the class's health, damage intake behind a short invulnerability,
// regeneration after a quiet spell, heals and the level bonus. Plain numbers and rules: the hero
// controller shows the results (bars, hit flash) and decides about death.

namespace lf {

class HeroVitals {
public:
    static constexpr float kLevelUpHealth = 5.0f;
    static constexpr float kLevelUpRegen = 0.001f;  // per physics tick

    int Initialhealth = 100;         // the class's starting health
    int maxHealth = 100;
    float health = 100.0f;           // not clamped at 0: the hero's physics tick handles death
    float healthRegen = 0.005f;      // per physics tick
    float recoveryDelay = 3.0f;      // s after the last accepted hit before regeneration
    float removedPercent = 0.0f;     // damage reduction
    float timeSinceAttacked = 0.0f;  // game time of the last accepted hit
    float timeInvulnerable = 1.0f;   // s after an accepted hit
    float previousHealth = 0.0f;     // the last health the regeneration showed (template value)

    // The class's recovery values and starting health (0 Mage, 1 Warrior, 2 Archer; others Mage).
    void ApplyClass(int character);
    // Full health at the class's starting maximum.
    void Refill();
    // A hit at game time `now`: false (and nothing changes) while still invulnerable.
    bool TakeHit(float damage, float now);
    // One physics tick of regeneration; true when the shown health should follow (steps of just
    // over 0.3 HP, so the bar is not redrawn 50 times a second).
    bool Regenerate(float now);
    void Heal(float amount);
    // What every skill pick after the first adds.
    void LevelBonus();
};

}  // namespace lf
