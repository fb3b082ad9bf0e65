// Experience, levels and skill picks of the hero controller: the rules are the progression
// part's (hero_progression.h); here they meet the HUD.
#include <string>

#include "heroes/movement.h"
#include "heroes/skill_table.h"
#include "hud/input_manager.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

void Movement::GainExp() {
    if (IsPuppet()) return;  // a teammate's progress is made on their own phone
    const bool leveled = progression.GainExp();
    Heal(static_cast<float>(progression.lifesteal));
    InputManager* hud = inputManScript.get();
    if (leveled && hud != nullptr) {
        PlaySound(world(), sound_name::kLevelUp);
        hud->Level = progression.level;
        hud->remainingLevels += 1;
        hud->ActivarLevelUP(progression.level);
    }
    world().log.Debug("Hay " + std::to_string(progression.exp) + " exp y el obj es " +
                      std::to_string(HeroProgression::ExpNeeded(progression.level)));
    if (hud != nullptr) hud->UpdateExp(progression.ExpFraction());
}

void Movement::LevelUp() {
    vitals.LevelBonus();
    if (InputManager* hud = inputManScript.get()) {
        hud->setMaxHealthBar(static_cast<float>(vitals.maxHealth));
        hud->UpdateHealthBar(vitals.health);
    }
}

void Movement::SkillUpgraded(int skillId) {
    PlaySound(world(), sound_name::kPickConfirm);
    const int healthBefore = vitals.maxHealth;
    const SkillEffect* effect = progression.ApplySkill(currentChar, skillId, abilities.stats, vitals);
    InputManager* hud = inputManScript.get();
    if (hud == nullptr || effect == nullptr) return;
    if (vitals.maxHealth != healthBefore) {  // Vitality
        hud->setMaxHealthBar(static_cast<float>(vitals.maxHealth));
        hud->UpdateHealthBar(vitals.health);
    }
    switch (effect->button) {
        case SkillButton::Basic: hud->ActivarBotonBasic(); break;
        case SkillButton::Spell1: hud->UnlockBotonSpell1(effect->icon); break;
        case SkillButton::SpellPoison: hud->UnlockBotonSpellPoison(); break;
        case SkillButton::Spell2: hud->UnlockBotonSpell2(effect->icon); break;
        case SkillButton::None: break;
    }
}

}  // namespace lf
