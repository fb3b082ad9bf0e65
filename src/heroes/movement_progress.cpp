// Experience, levels and skill picks of the hero controller.
#include <cmath>
#include <string>

#include "heroes/movement.h"
#include "heroes/hero_events.h"
#include "shared/codes.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

int Movement::ExpNeeded(int level) {
    // Single precision on purpose: the rounding of the float result is what lands need(5) on 24
    // and need(7) on 41.
    const float l = static_cast<float>(level);
    const float need = 1.3f * l + 0.6f * l * l + 2.5f;
    return static_cast<int>(std::floor(need));
}

void Movement::GainExp() {
    if (IsPuppet()) return;  // a teammate's progress is made on their own phone
    exp += 1;
    Heal(static_cast<float>(lifesteal));
    HeroEvents* hud = HudEvents();
    if (exp == ExpNeeded(level)) {
        exp = 0;
        level += 1;
        if (hud != nullptr) {
            PlaySound(world(), sound_name::kLevelUp);
            hud->levelOwed.Emit(level);
            hud->levelUpOffered.Emit(level);
        }
    }
    const int need = ExpNeeded(level);
    world().log.Debug("Hay " + std::to_string(exp) + " exp y el obj es " + std::to_string(need));
    if (hud != nullptr) hud->expChanged.Emit(static_cast<float>(exp) / static_cast<float>(need));
}

void Movement::LevelUp() {
    health += kLevelUpHealth;
    maxHealth += static_cast<int>(kLevelUpHealth);
    healthRegen += kLevelUpRegen;
    if (HeroEvents* hud = HudEvents()) {
        hud->maxHealthChanged.Emit(static_cast<float>(maxHealth));
        hud->healthChanged.Emit(health);
    }
}

void Movement::SkillUpgraded(int skillId) {
    PlaySound(world(), sound_name::kPickConfirm);
    switch (static_cast<Character>(currentChar)) {
        case Character::Mage: MageSkill(skillId); break;
        case Character::Archer: ArcherSkill(skillId); break;
        default: break;  // the Warrior's picks count but change nothing
    }
}

void Movement::MageSkill(int id) {
    HeroEvents* hud = HudEvents();
    switch (id) {
        case skill::kBasicAttack:
            if (hud != nullptr) hud->buttonUnlocked.Emit(HeroButton::Basic);
            basicDamage = 50;
            basicCooldown = 0.9f;
            basicSpeed = 70.0f;
            active1 = 0;
            break;
        case skill::kFirstSpellA:
            if (hud != nullptr) hud->buttonUnlocked.Emit(HeroButton::Spell1);
            skillshotDamage = 60;
            AOEDamage = 0.007f;
            AOEDuration = 6.0f;
            SpellSlowDuration = 2.5f;
            SpellSlowAmount = 0.3f;
            spell1Push = 10;
            spell1Cooldown = 15.0f;
            spellSpeed = 75.0f;
            spellRange = 9.0f;
            active2 = 1;
            break;
        case skill::kFirstSpellB:
            if (hud != nullptr) hud->buttonUnlocked.Emit(HeroButton::SpellPoison);
            AOEDamage = 0.00375f;
            SpellSlowAmount = 0.5f;
            SpellSlowDuration = 4.0f;
            spell1Cooldown = 20.0f;
            spell1Push = 30;
            spellRange = 20.0f;
            spellSpeed = 50.0f;
            active2 = 2;
            break;
        case skill::kSecondSpellA:
            if (hud != nullptr) hud->buttonUnlocked.Emit(HeroButton::Spell2);
            active3 = 3;
            break;
        case skill::kBasicUpgrade:
            if (active1 == 0) {
                basicDamage += 30;
                basicPush += 10;
            }
            break;
        case skill::kFirstSpellUpgrade:
            if (active2 == 2) {
                AOEDamage += 0.00075f;
            } else if (active2 == 1) {
                AOEDuration += 2.0f;
                AOEDamage += 0.003f;
                SpellSlowAmount += 0.2f;
                spell1Push += 10;
            }
            break;
        case skill::kSecondSpellUpgrade:
            if (active3 == 3) {
                spell2Damage += 50;
                spell2Stun += 1.0f;
                spell2Push += 10;
            }
            break;
        default: break;  // 4 and the passives: nothing for the Mage
    }
}

void Movement::ArcherSkill(int id) {
    HeroEvents* hud = HudEvents();
    switch (id) {
        case skill::kBasicAttack:
            basicDamage = 60;
            basicSpeed = 110.0f;
            basicPush = 30;
            basicRange = 17.0f;
            basicCooldown = 0.7f;
            if (hud != nullptr) hud->buttonUnlocked.Emit(HeroButton::Basic);
            active1 = 0;
            break;
        case skill::kFirstSpellA:
            active2 = 1;
            spell1Cooldown = 10.0f;
            if (hud != nullptr) hud->buttonUnlocked.Emit(HeroButton::Spell1);
            break;
        case skill::kFirstSpellB: active2 = 2; break;
        case skill::kSecondSpellA:
            active3 = 3;
            // The trap is the Archer's second spell: this pick puts its button on screen.
            if (hud != nullptr) hud->buttonUnlocked.Emit(HeroButton::Spell2);
            break;
        case skill::kSecondSpellB: active3 = 4; break;
        case skill::kBasicUpgrade:
            if (active1 == 0) {
                basicCooldown -= 0.1f;
                basicDamage += 30;
            }
            break;
        case skill::kFirstSpellUpgrade:
            if (active2 == 1) spell1Cooldown -= 2.0f;
            break;
        case skill::kFirstPassiveA:
            pasive1 = 0;
            blackArrows = true;
            blackArrowBonus = 30;
            break;
        case skill::kFirstPassiveB:
            pasive1 = 1;
            critChance += 0.2f;
            break;
        case skill::kSecondPassiveA:
            pasive2 = 2;
            piercingArrows = true;
            piercingChance = 0.7f;
            break;
        case skill::kSecondPassiveB:
            pasive2 = 3;
            fireArrows = true;
            fireArrowDPS = 0.007f;
            break;
        case skill::kFirstPassiveUpgrade:
            if (pasive1 == 1) critChance += 0.2f;
            else if (pasive1 == 0) blackArrowBonus += 30;
            break;
        case skill::kSecondPassiveUpgrade:
            if (pasive2 == 3) fireArrowDPS += 0.003f;
            else if (pasive2 == 2) piercingChance += 0.4f;
            break;
        default: break;  // 7: nothing
    }
}

}  // namespace lf
