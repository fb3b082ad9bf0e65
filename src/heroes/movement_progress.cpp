// Experience, levels and skill picks of the hero controller: the rules are the progression
// part's (hero_progression.h); here they meet the HUD.
#include <string>

#include "heroes/movement.h"
#include "heroes/hero_events.h"
#include "heroes/skill_table.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

void Movement::GainExp() {
    if (IsPuppet()) return;  // a teammate's progress is made on their own phone
    const bool leveled = progression.GainExp();
    Heal(static_cast<float>(progression.lifesteal));
    HeroEvents* hud = HudEvents();
    if (leveled && hud != nullptr) {
        PlaySound(world(), sound_name::kLevelUp);
        hud->levelOwed.Emit(progression.level);
        hud->levelUpOffered.Emit(progression.level);
    }
    world().log.Debug("Hay " + std::to_string(progression.exp) + " exp y el obj es " +
                      std::to_string(HeroProgression::ExpNeeded(progression.level)));
    if (hud != nullptr) hud->expChanged.Emit(progression.ExpFraction());
}

void Movement::LevelUp() {
    vitals.LevelBonus();
    if (HeroEvents* hud = HudEvents()) {
        hud->maxHealthChanged.Emit(static_cast<float>(vitals.maxHealth));
        hud->healthChanged.Emit(vitals.health);
    }
}

void Movement::SkillUpgraded(int skillId) {
    if (IsPuppet()) return;  // a teammate picks on its own phone (TakeTeammatePick on the host)
    PlaySound(world(), sound_name::kPickConfirm);
    const int healthBefore = vitals.maxHealth;
    ++progression.picks;
    const SkillEffect* effect = progression.ApplySkill(currentChar, skillId, abilities.stats, vitals);
    // The host applies the same pick to its copy of this hero, to fire its attacks with.
    if (replication_) replication_->OwnPickMade(skillId);
    HeroEvents* hud = HudEvents();
    if (hud == nullptr || effect == nullptr) return;
    if (vitals.maxHealth != healthBefore) {  // Vitality
        hud->maxHealthChanged.Emit(static_cast<float>(vitals.maxHealth));
        hud->healthChanged.Emit(vitals.health);
    }
    if (effect->button != SkillButton::None) hud->buttonUnlocked.Emit(*effect);
}

}  // namespace lf
