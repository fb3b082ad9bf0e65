#pragma once
// The hero's ability stats: the numbers its three ability slots fire with. The class set-up writes
// them, skill picks change them, every attack the hero fires copies its share of them, and a LAN
// teammate's phone receives them with each ability use so that it fires the same attack.

#include "attacks/attack_values.h"

namespace lf {

class NetReader;
class NetWriter;

struct AbilityStats {
    // --- basic attack: the Mage's bolt and every Archer arrow
    int basicDamage = 0;
    float basicCooldown = 0.0f;  // s, handed to the basic buttons
    float basicRange = 0.0f;     // travel distance of bolts and arrows
    float basicSpeed = 0.0f;     // launch force of bolts and arrows
    int basicPush = 0;

    // --- first spell: the Mage's fire spell and poison cloud, the Archer's volley
    int skillshotDamage = 0;          // impact damage of the fire spell
    float AOEDamage = 0.0f;           // burn fraction of the fire area; the poison fraction
    float AOEDuration = 0.0f;         // s the fire area lasts
    float SpellSlowDuration = 0.0f;   // s
    float SpellSlowAmount = 0.0f;     // fraction of speed taken
    float spellRange = 0.0f;          // travel distance of the fire spell and the poison cloud
    float spellSpeed = 0.0f;          // their launch force
    int spell1Push = 0;
    float spell1Cooldown = 0.0f;      // s

    // --- second spell: the Mage's freeze, the Archer's trap
    int spell2Damage = 0;
    float spell2Stun = 0.0f;      // s
    int spell2Push = 0;
    float spell2Cooldown = 0.0f;  // s
    float trapDuration = 0.0f;    // s the trap stays armed

    // --- the Archer's arrow modifiers, handed to each arrow
    float critChance = 0.0f;
    bool piercingArrows = false;
    float piercingChance = 0.0f;
    bool blackArrows = false;
    int blackArrowBonus = 0;
    bool fireArrows = false;
    float fireArrowDPS = 0.0f;

    // --- what the Mage's passives and the Archer's power shot add (the skill table sets them)
    float spellPower = 1.0f;        // factor on the damage of every Mage attack (Arcane Mind)
    float cooldownFactor = 1.0f;    // factor on every cooldown the buttons get (Runes)
    float boltSlowAmount = 0.0f;    // fraction of speed an air bolt takes from the zombie it hits (Starlight)
    float boltSlowDuration = 0.0f;  // s
    int powerShotDamage = 0;        // the Archer's power shot: one arrow that pierces the line
    int powerShotPush = 0;

    // A Mage attack's damage with the spell power applied (rounded to whole points).
    int Powered(int damage) const;
    float Powered(float fraction) const { return fraction * spellPower; }

    // What each slot's attacks carry, dealt by player `owner` (the hero's own index).
    AttackValues BoltValues(int owner) const;
    // An arrow of kind `kind` (0 single, 3 volley) with its damage and push.
    AttackValues ArrowValues(int owner, int kind, int damage, int push) const;
    AttackValues FireSpellValues(int owner) const;
    AttackValues PoisonValues(int owner) const;
    // The freeze and the trap.
    AttackValues SecondSpellValues(int owner) const;

    // The class's starting values (0 Mage, 1 Warrior, 2 Archer; any other code is a Mage).
    // Values a class leaves to the hero's template are not touched.
    void ApplyClass(int character);
};

// Wire form of an ability use's stats. The cooldowns stay on the owner's phone: they only time the
// owner's buttons, and a teammate's copy of the hero has none.
void WriteAbilityStats(NetWriter& w, const AbilityStats& s);
bool ReadAbilityStats(NetReader& r, AbilityStats& s);

}  // namespace lf
