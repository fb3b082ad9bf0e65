/*
 * Sets a class's starting numbers, turns the current numbers into the values an attack carries,
 * and moves them between phones. The `...Values` methods read the stats at the moment of the call,
 * so an attack built earlier does not see a later skill pick. WriteAbilityStats and
 * ReadAbilityStats are a pair that must name the same fields with the same types in the same
 * order, since only bare values are passed.
 */
#include "heroes/ability_stats.h"

#include <cmath>

#include "platform/net/net_buffer.h"
#include "shared/codes.h"

namespace lf {

// Writes only the fields its case names and resets none of the others. Applied over another
// class's stats it would leave a mixture: the Warrior's case, for one, does not touch
// spell2Damage. It therefore belongs on fresh template values, before the skill picks.
void AbilityStats::ApplyClass(int character) {
    switch (character) {
        case 1:  // Warrior: the rest is the template's
            basicCooldown = 0.9f;
            basicDamage = 75;
            basicPush = 0;
            spell1Push = 0;
            spell2Push = 0;
            break;
        case 2:  // Archer: the first skill pick sets the basic values
            basicPush = 0;
            spell1Push = 0;
            spell2Cooldown = 10.0f;
            spell2Damage = 120;
            spell2Stun = 3.0f;
            spell2Push = 3;
            trapDuration = 90.0f;
            break;
        default:  // Mage
            basicCooldown = 0.9f;
            basicDamage = 50;
            basicRange = 8.0f;
            basicPush = 15;
            skillshotDamage = 30;
            AOEDamage = 4.0f;
            AOEDuration = 6.0f;
            SpellSlowDuration = 1.5f;
            SpellSlowAmount = 0.2f;
            spellRange = 9.0f;
            spell1Cooldown = 14.0f;
            spell1Push = 30;
            spell2Cooldown = 20.0f;
            spell2Damage = 100;
            spell2Stun = 3.0f;
            spell2Push = 30;
            break;
    }
}

// Rounds to the nearest point, with halves away from zero: 50 at a power of 1.25 is 62.5 and
// becomes 63, where a plain cast would give 62.
int AbilityStats::Powered(int damage) const {
    return static_cast<int>(std::lround(static_cast<float>(damage) * spellPower));
}

AttackValues AbilityStats::BoltValues(int owner) const {
    return {.damage = Powered(basicDamage), .owner = owner, .spell = attack_kind::kBasic, .pushForce = basicPush,
            .distance = basicRange};
}

// Damage and push come from the caller, as the kinds of arrow differ in them, and spell power is
// not applied. The range is the basic attack's for each kind.
AttackValues AbilityStats::ArrowValues(int owner, int kind, int damage, int push) const {
    return {.damage = damage, .owner = owner, .spell = kind, .pushForce = push, .distance = basicRange};
}

AttackValues AbilityStats::FireSpellValues(int owner) const {
    return {.damage = Powered(skillshotDamage), .owner = owner, .spell = attack_kind::kFireSpellHit,
            .pushForce = spell1Push, .distance = spellRange};
}

// Shares its push and range with the fire spell, since both are choices for the same slot.
AttackValues AbilityStats::PoisonValues(int owner) const {
    // The cloud's harm is its poison fraction, not a hit.
    return {.damage = 0, .owner = owner, .spell = attack_kind::kPoisonCloudPush, .pushForce = spell1Push,
            .distance = spellRange};
}

// Serves both classes: with spellPower at its default of 1 the Archer's trap keeps its 120. The
// distance is 0 because the second spell has no travel range among the stats.
AttackValues AbilityStats::SecondSpellValues(int owner) const {
    return {.damage = Powered(spell2Damage), .owner = owner, .spell = attack_kind::kFreezeOrTrap,
            .pushForce = spell2Push, .distance = 0.0f};
}

// The order is the wire's: the first LAN build's fields in its order, then the ones the skill
// picks added since.
void WriteAbilityStats(NetWriter& w, const AbilityStats& s) {
    // A new field goes at the end, here and in ReadAbilityStats alike; put in between, it would
    // shift every value after it. cooldownFactor is left out along with the three cooldowns.
    w.WriteInt(s.basicDamage);
    w.WriteInt(s.basicPush);
    w.WriteFloat(s.basicRange);
    w.WriteFloat(s.basicSpeed);
    w.WriteFloat(s.spellSpeed);
    w.WriteInt(s.skillshotDamage);
    w.WriteFloat(s.AOEDamage);
    w.WriteFloat(s.AOEDuration);
    w.WriteFloat(s.SpellSlowDuration);
    w.WriteFloat(s.SpellSlowAmount);
    w.WriteFloat(s.spellRange);
    w.WriteInt(s.spell1Push);
    w.WriteInt(s.spell2Damage);
    w.WriteFloat(s.spell2Stun);
    w.WriteInt(s.spell2Push);
    w.WriteFloat(s.trapDuration);
    w.WriteFloat(s.critChance);
    w.WriteBool(s.piercingArrows);
    w.WriteFloat(s.piercingChance);
    w.WriteBool(s.blackArrows);
    w.WriteInt(s.blackArrowBonus);
    w.WriteBool(s.fireArrows);
    w.WriteFloat(s.fireArrowDPS);
    // The damages above are sent without the power applied, and the receiver's copy applies it
    // when it fires. Sending powered damage would count the factor twice.
    w.WriteFloat(s.spellPower);
    w.WriteFloat(s.boltSlowAmount);
    w.WriteFloat(s.boltSlowDuration);
    w.WriteInt(s.powerShotDamage);
    w.WriteInt(s.powerShotPush);
}

// Stops at the first read that fails. Fields read before it have already been overwritten by then,
// so on false the caller must not use `s` as a complete set. The cooldowns keep what `s` held
// before.
bool ReadAbilityStats(NetReader& r, AbilityStats& s) {
    return r.ReadInt(s.basicDamage) && r.ReadInt(s.basicPush) && r.ReadFloat(s.basicRange) &&
           r.ReadFloat(s.basicSpeed) && r.ReadFloat(s.spellSpeed) && r.ReadInt(s.skillshotDamage) &&
           r.ReadFloat(s.AOEDamage) && r.ReadFloat(s.AOEDuration) && r.ReadFloat(s.SpellSlowDuration) &&
           r.ReadFloat(s.SpellSlowAmount) && r.ReadFloat(s.spellRange) && r.ReadInt(s.spell1Push) &&
           r.ReadInt(s.spell2Damage) && r.ReadFloat(s.spell2Stun) && r.ReadInt(s.spell2Push) &&
           r.ReadFloat(s.trapDuration) && r.ReadFloat(s.critChance) && r.ReadBool(s.piercingArrows) &&
           r.ReadFloat(s.piercingChance) && r.ReadBool(s.blackArrows) && r.ReadInt(s.blackArrowBonus) &&
           r.ReadBool(s.fireArrows) && r.ReadFloat(s.fireArrowDPS) && r.ReadFloat(s.spellPower) &&
           r.ReadFloat(s.boltSlowAmount) && r.ReadFloat(s.boltSlowDuration) && r.ReadInt(s.powerShotDamage) &&
           r.ReadInt(s.powerShotPush);
}

}  // namespace lf
